// The viewer's colours against the default palettes of the terminals its
// users run it in: every attribute it draws with reaches a contrast ratio of
// 4.5:1 (WCAG 2's AA level for text) in each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "lister/views/list_view.h"

namespace fhk {
namespace {

// A palette's 16 colours as 0xRRGGBB, in ANSI order (black, red, green,
// yellow, blue, magenta, cyan, white, then the bright ones).
struct Palette {
  const char* terminal;
  std::uint32_t colours[16];
};

// The defaults each terminal ships with: xterm's XTerm-col resources, VTE's
// built-in palette (0xC0 per component, the bright ones 0x3F more), kitty's
// and foot's configuration defaults, and alacritty's (Tomorrow Night).
constexpr Palette kPalettes[] = {
    {"xterm",
     {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5, 0x7F7F7F,
      0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}},
    {"VTE",
     {0x000000, 0xC00000, 0x00C000, 0xC0C000, 0x0000C0, 0xC000C0, 0x00C0C0, 0xC0C0C0, 0x3F3F3F,
      0xFF3F3F, 0x3FFF3F, 0xFFFF3F, 0x3F3FFF, 0xFF3FFF, 0x3FFFFF, 0xFFFFFF}},
    {"kitty",
     {0x000000, 0xCC0403, 0x19CB00, 0xCECB00, 0x0D73CC, 0xCB1ED1, 0x0DCDCD, 0xDDDDDD, 0x767676,
      0xF2201F, 0x23FD00, 0xFFFD00, 0x1A8FFF, 0xFD28FF, 0x14FFFF, 0xFFFFFF}},
    {"foot",
     {0x242424, 0xF62B5A, 0x47B413, 0xE3C401, 0x24ACD4, 0xF2AFFD, 0x13C299, 0xE6E6E6, 0x616161,
      0xFF4D51, 0x35D450, 0xE9E836, 0x5DC5F8, 0xFEABF2, 0x24DFC4, 0xFFFFFF}},
    {"alacritty",
     {0x1D1F21, 0xCC6666, 0xB5BD68, 0xF0C674, 0x81A2BE, 0xB294BB, 0x8ABEB7, 0xC5C8C6, 0x666666,
      0xD54E53, 0xB9CA4A, 0xE7C547, 0x7AA6DA, 0xC397D8, 0x70C0B1, 0xEAEAEA}},
};

// WCAG 2's relative luminance of an sRGB colour.
double Luminance(std::uint32_t rgb) {
  auto linear = [](std::uint32_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A PC attribute's foreground (bits 0-3) and background (bits 4-6, bit 7
// bright) as ANSI palette indexes: PC blue=1 red=4, ANSI red=1 blue=4, as
// the terminal device maps them.
int AnsiIndex(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8); }

double AttributeContrast(const Palette& palette, std::uint8_t attribute) {
  const int fg = AnsiIndex(attribute & 0x0F);
  const int bg = AnsiIndex(((attribute >> 4) & 0x07) | ((attribute & 0x80) ? 8 : 0));
  return ContrastRatio(palette.colours[fg], palette.colours[bg]);
}

TEST(ViewerColoursTest, EveryColourIsReadableInEveryDefaultPalette) {
  for (std::uint8_t attribute : kViewerAttributes) {
    for (const Palette& palette : kPalettes) {
      EXPECT_GE(AttributeContrast(palette, attribute), 4.5)
          << "attribute 0x" << std::hex << int{attribute} << " in " << palette.terminal;
    }
  }
}

// The measure itself, on known values: black on white is 21:1, and the blue
// notes the records view had on the grey fell short where users saw it.
TEST(ViewerColoursTest, TheRatiosAreWcags) {
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 1e-9);
  const Palette& alacritty = kPalettes[4];
  const Palette& foot = kPalettes[3];
  EXPECT_NEAR(AttributeContrast(alacritty, 0x71), 1.6, 0.05);
  EXPECT_NEAR(AttributeContrast(foot, 0x71), 2.1, 0.05);
}

}  // namespace
}  // namespace fhk
