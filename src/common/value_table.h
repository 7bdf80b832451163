// Small constant tables of values by key, for the mappings that read best as
// data (a sequence's final byte to its key, a protocol's number to a key's
// name): a plain array of entries, searched in order, the first match
// winning. Usable in constant expressions; nothing for a key not listed.
// Each table states with KeysAreDistinct that no entry is shadowed.
#ifndef FHK_COMMON_VALUE_TABLE_H_
#define FHK_COMMON_VALUE_TABLE_H_

#include <cstddef>
#include <optional>
#include <type_traits>

namespace fhk {

template <typename Key, typename Value>
struct TableEntry {
  Key key;
  Value value;
};

template <typename Key, typename Value, std::size_t N>
constexpr std::optional<Value> LookUp(const TableEntry<Key, Value> (&table)[N],
                                      std::type_identity_t<Key> key) {
  for (const TableEntry<Key, Value>& entry : table) {
    if (entry.key == key) return entry.value;
  }
  return std::nullopt;
}

// True when no key is listed twice: a second entry would never be found.
// For a static_assert beside each table.
template <typename Key, typename Value, std::size_t N>
constexpr bool KeysAreDistinct(const TableEntry<Key, Value> (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (table[i].key == table[j].key) return false;
    }
  }
  return true;
}

}  // namespace fhk

#endif  // FHK_COMMON_VALUE_TABLE_H_
