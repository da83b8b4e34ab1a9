// Resolving and making relative paths over arbitrary bytes and 16-bit units
// (malformed UTF-8, zero units inside the path, exact-size blocks, borrowed
// light text, an installed hook), under every policy: the in-place forms give
// the copy forms' text, an absolute path comes back unchanged, a relative
// path ends up behind its folder, and a relative form is ".", the path, or
// "..\\" steps followed by a tail of the path.
//
// Input: byte 0 holds the flags (drop, resolve, allowUp, pathIsDir, hook),
// bytes 1 and 2 the lengths of the base and the default folder (both read as
// C texts, up to a zero unit), the rest is the path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/textservices/paths.h"

namespace {

template <class TChar>
using TUnits = std::basic_string<TChar>;

template <class S>
TUnits<typename S::TCharType> All(const S& s) {
  return TUnits<typename S::TCharType>(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// A hook that either empties the base or appends a separator and a name.
template <class TChar>
class TFuzzHook : public ICUrlHook<TChar> {
 public:
  bool IsFileSystemPath(const TChar* /*text*/) override { return true; }
  bool GetExtension(const TChar* /*path*/, ICString<TChar, TUniqueStorage>& /*out*/) override {
    return false;
  }
  bool AdjustBase(ICString<TChar, TUniqueStorage>& base) override {
    if (base.GetLength() % 2 == 0) {
      base.Empty();
    } else {
      base.AppendCodepoint(U'/');
      base.AppendCodepoint(U'h');
    }
    return true;
  }
};

struct TFlags {
  bool drop, resolve, allowUp, pathIsDir;
};

template <class TChar>
bool EndsWith(const TUnits<TChar>& text, const TUnits<TChar>& tail) {
  return tail.size() <= text.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

template <class S>
void CheckOne(const S& path, const TUnits<typename S::TCharType>& text,
              const typename S::TCharType* base, const typename S::TCharType* defaultBase,
              TFlags f) {
  using TChar = typename S::TCharType;
  // Resolving.
  const S resolved = path.GetResolvedPath(base, defaultBase, f.drop, f.resolve);
  S inPlace(path);
  inPlace.ResolvePath(base, defaultBase, f.drop, f.resolve);
  FUZZ_CHECK(All(inPlace) == All(resolved));
  FUZZ_CHECK(All(path) == text);
  if (!IsRelativePath(text.c_str(), false)) {
    FUZZ_CHECK(All(resolved) == text);
  } else if (!f.drop && !f.resolve && text[0] != TChar('/') && text[0] != TChar('\\')) {
    FUZZ_CHECK(EndsWith(All(resolved), text));
  }

  // Making relative.
  const S relative = path.GetRelativePath(base, defaultBase, f.allowUp, f.pathIsDir);
  S madeInPlace(path);
  madeInPlace.MakeRelativePath(base, defaultBase, f.allowUp, f.pathIsDir);
  FUZZ_CHECK(All(madeInPlace) == All(relative));
  FUZZ_CHECK(All(path) == text);
  TUnits<TChar> rest = All(relative);
  if (rest != TUnits<TChar>(1, TChar('.'))) {
    const TUnits<TChar> up = {TChar('.'), TChar('.'), TChar('\\')};
    while (rest.compare(0, up.size(), up) == 0) rest.erase(0, up.size());
    FUZZ_CHECK(EndsWith(text, rest));
  }
}

template <class TChar>
void Check(const TUnits<TChar>& base, const TUnits<TChar>& defaultBase, const TUnits<TChar>& path,
           TFlags f) {
  const auto length = static_cast<std::int64_t>(path.size());
  // Own exact-size blocks, zero units included.
  CheckOne(ICString<TChar, TUniqueStorage>(path.c_str(), length), path, base.c_str(),
           defaultBase.c_str(), f);
  const ICString<TChar, TSharedStorage> shared(path.c_str(), length);
  const ICString<TChar, TSharedStorage> secondOwner(shared);
  CheckOne(shared, path, base.c_str(), defaultBase.c_str(), f);
  FUZZ_CHECK(All(secondOwner) == path);
  CheckOne(ICString<TChar, TLightStorage>(path.c_str(), length), path, base.c_str(),
           defaultBase.c_str(), f);
  // Borrowed light text: the C text of the path, never written.
  const TUnits<TChar> head(path.c_str());
  const TUnits<TChar> borrowed = head;
  CheckOne(ICString<TChar, TLightStorage>(borrowed.c_str()), head, base.c_str(),
           defaultBase.c_str(), f);
  FUZZ_CHECK(borrowed == head);
  // Null bases.
  CheckOne(ICString<TChar, TUniqueStorage>(path.c_str(), length), path,
           static_cast<const TChar*>(nullptr), static_cast<const TChar*>(nullptr), f);
}

template <class TChar>
void Run(const TUnits<TChar>& units, std::size_t baseLength, std::size_t defaultLength, TFlags f,
         bool hook) {
  baseLength = std::min(baseLength, units.size());
  defaultLength = std::min(defaultLength, units.size() - baseLength);
  const TUnits<TChar> base(units.c_str(), baseLength);
  const TUnits<TChar> defaultBase(units.c_str() + baseLength, defaultLength);
  const TUnits<TChar> path = units.substr(baseLength + defaultLength);
  TFuzzHook<TChar> fuzzHook;
  if (hook) SetUrlHook(&fuzzHook);
  Check(TUnits<TChar>(base.c_str()), TUnits<TChar>(defaultBase.c_str()), path, f);
  if (hook) SetUrlHook(static_cast<ICUrlHook<TChar>*>(nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const TFlags f{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0, (data[0] & 8) != 0};
  const bool hook = (data[0] & 16) != 0;
  const std::string narrow(reinterpret_cast<const char*>(data) + 3, size - 3);
  Run(narrow, data[1], data[2], f, hook);
  std::u16string wide;
  for (std::size_t i = 3; i + 1 < size; i += 2) {
    wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  Run(wide, data[1] / 2u, data[2] / 2u, f, hook);
  return 0;
}
