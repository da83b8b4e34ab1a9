// The blank test every edit shares: exactly space, TAB, LF and CR.
#pragma once

#include <type_traits>

namespace ic::edit {

// Space, TAB, LF and CR: a unit of at most 0x20 tested against one mask. VT,
// FF, U+00A0 and bytes of 0x80 and above are never blanks.
template <class TChar>
constexpr bool IsBlankUnit(TChar c) {
  using TUnsigned = std::make_unsigned_t<TChar>;
  const auto u = static_cast<TUnsigned>(c);
  return u <= 0x20 && ((0x100002600ull >> u) & 1) != 0;
}

}  // namespace ic::edit
