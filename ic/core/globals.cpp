// The core's process-wide data: the shared empty blocks, the empty strings and
// the check, first of all the library's initialisers, that the empty blocks are
// still all zero.
#include <stdexcept>

#include "ic/core/config.h"
#include "ic/core/string.h"

template <>
TNullData<char> TNullData<char>::Block{};
template <>
TNullData<char16_t> TNullData<char16_t>::Block{};

namespace {

// Throws when the empty block of TChar is not all zero, which would make every
// empty string read garbage.
template <class TChar>
struct TNullDataCheck {
  TNullDataCheck() {
    if (!TNullData<TChar>::IsAllZero()) {
      throw std::logic_error("ICString::TNullData has not been zero initialized!");
    }
  }
};

}  // namespace

// Definition order is initialisation order here, and the exit list runs it
// backwards: the empty strings are released after everything initialised later.
IC_INIT_PRIORITY(IC_INIT_PRIORITY_CORE) static const TNullDataCheck<char> gNarrowCheck;
template <>
IC_INIT_PRIORITY(IC_INIT_PRIORITY_CORE)
constinit const ICString<char, TUniqueStorage> ICString<char, TUniqueStorage>::EmptyString{};
template <>
IC_INIT_PRIORITY(IC_INIT_PRIORITY_CORE)
constinit const ICString<char, TSharedStorage> ICString<char, TSharedStorage>::EmptyString{};
IC_INIT_PRIORITY(IC_INIT_PRIORITY_CORE) static const TNullDataCheck<char16_t> gWideCheck;
template <>
IC_INIT_PRIORITY(IC_INIT_PRIORITY_CORE)
constinit const
    ICString<char16_t, TUniqueStorage> ICString<char16_t, TUniqueStorage>::EmptyString{};
template <>
IC_INIT_PRIORITY(IC_INIT_PRIORITY_CORE)
constinit const
    ICString<char16_t, TSharedStorage> ICString<char16_t, TSharedStorage>::EmptyString{};
