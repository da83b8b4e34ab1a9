// ParseGroupedInt and ICString::ToGroupedInt, narrow and wide, against a
// model that saturates at the int32 limits; the first byte chooses the group
// unit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_model.h"
#include "fuzz/parse_model.h"
#include "ic/compose/parse.h"
#include "ic/core/string.h"

namespace {

// The mask in the entry point yields indexes 0 to 3, so this needs four entries. The texts hold no
// zero unit, so a group of 0 can match only the terminator.
constexpr char kGroups[] = {',', '.', '\'', 0};

template <class TChar>
void Check(const std::basic_string<TChar>& text, TChar group) {
  std::size_t consumed = 0;
  const std::int32_t want = parse_model::GroupedInt(text.c_str(), group, consumed);
  // Passed by reference and moved by the parse, so its distance from the start is the count
  // compared with the model's.
  const TChar* cursor = text.c_str();
  FUZZ_CHECK(ParseGroupedInt(cursor, group) == want);
  FUZZ_CHECK(static_cast<std::size_t>(cursor - text.c_str()) == consumed);
  const ICString<TChar, TSharedStorage> s(text.c_str(), static_cast<std::int64_t>(text.size()));
  std::uint64_t position = 0;
  FUZZ_CHECK(s.ToGroupedInt(position, group) == want);
  FUZZ_CHECK(position == consumed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // A first byte of 6 gives 6 & 3 = 2, the apostrophe.
  const char group = kGroups[data[0] & 3];
  // With one input byte the limit is 0 and the text is empty.
  const std::string narrow(reinterpret_cast<const char*>(data + 1),
                           strnlen(reinterpret_cast<const char*>(data + 1), size - 1));
  std::u16string wide;
  // Without the cast, a signed char 0xE9 would widen to 0xFFE9 instead of 0x00E9.
  for (const char c : narrow) wide.push_back(static_cast<unsigned char>(c));
  Check(narrow, group);
  Check(wide, static_cast<char16_t>(group));
  return 0;
}
