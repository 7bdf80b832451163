#include "driver/texts.h"

#include "encoding/fhk_format.h"

namespace fhk {

ByteString TargetName(const ByteString& file_name) {
  return Join({file_name, EncodedExtension});
}

ByteString ConversionText(const ByteString& file_name) {
  return Join({kConversionOpen, file_name, kConversionMiddle, file_name, kConversionClose});
}

ByteString ListerText(const ByteString& file_name) {
  return Join({kListerOpen, file_name, kListerClose});
}

}  // namespace fhk
