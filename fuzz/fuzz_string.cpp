// ICString under each policy, built from arbitrary bytes and driven through
// copies, moves and swaps across policies, reversal, case conversion and the
// capacity controls with fuzzed sizes. Every string is checked after every
// step against a std::basic_string model of the text it must hold; a refused
// or failed step must leave its string as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"

namespace {

template <class TChar>
using TText = std::basic_string<TChar>;

template <class TString>
void Check(const TString& s, const TText<typename TString::TCharType>& model) {
  if (TText<typename TString::TCharType>(s.c_str(), model.size()) != model) {
    std::fprintf(stderr, "length %lld, model %zu:", static_cast<long long>(s.GetLength()),
                 model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
      std::fprintf(stderr, " %x/%x", static_cast<unsigned>(s.c_str()[i]),
                   static_cast<unsigned>(model[i]));
    }
    std::fprintf(stderr, "\n");
  }
  FUZZ_CHECK(s.GetLength() == static_cast<std::int64_t>(model.size()));
  FUZZ_CHECK(TText<typename TString::TCharType>(s.c_str(), model.size()) == model);
  FUZZ_CHECK(s.c_str()[model.size()] == 0);
  if (s.GetCapacity() != 0) FUZZ_CHECK(s.GetLength() <= s.GetCapacity());
}

bool HasZero(const std::string& t) {
  return t.find('\0') != std::string::npos;
}
bool HasZero(const std::u16string& t) {
  return t.find(u'\0') != std::u16string::npos;
}

// The expected whole-text case conversion of a zero-free text.
std::string Converted(const std::string& t, bool lower, bool quick) {
  return fuzz_model::MapCase(t, lower ? CodepointToLower : CodepointToUpper, quick);
}
std::u16string Converted(const std::u16string& t, bool lower, bool quick) {
  std::u16string out;
  for (const char16_t c : t) {
    if (quick) {
      out.push_back(lower ? (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c)
                          : (c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c));
    } else {
      out.push_back(lower ? fuzz_model::AsciiLower(c) : fuzz_model::AsciiUpper(c));
    }
  }
  return out;
}

// True for well-formed UTF-8 (wide text: always).
bool IsValid(const std::string& t) {
  for (std::size_t at = 0; at < t.size();) {
    const fuzz_model::TSequence s = fuzz_model::Sequence(t, at, t.size());
    if (s.length == 0 || !fuzz_model::WellFormed(t, at, s)) return false;
    at += s.length;
  }
  return true;
}
bool IsValid(const std::u16string&) {
  return true;
}

// The whole-text reversal of a zero-free, well-formed text: UTF-8 sequences
// keep their bytes; UTF-16 units reverse.
std::string Reversed(const std::string& t) {
  std::string out;
  std::size_t at = 0;
  while (at < t.size()) {
    const fuzz_model::TSequence s = fuzz_model::Sequence(t, at, t.size());
    out.insert(0, t.substr(at, s.length));
    at += s.length;
  }
  return out;
}
std::u16string Reversed(const std::u16string& t) {
  return std::u16string(t.rbegin(), t.rend());
}

// A size for the capacity controls: the edges, small sizes and sizes no
// allocator serves (all refused or failing cleanly).
std::int64_t FuzzedSize(FuzzedDataProvider& provider, std::int64_t length, std::int64_t capacity) {
  switch (provider.ConsumeIntegralInRange(0, 11)) {
    case 0:
      return -1;
    case 1:
      return INT64_MIN;
    case 2:
      return 0;
    case 3:
      return length;
    case 4:
      return length + 1;
    case 5:
      return length > 0 ? length - 1 : 0;
    case 6:
      return capacity;
    case 7:
      return capacity + 1;
    case 8:
      return INT64_MAX;
    case 9:
      return std::int64_t{1} << 62;
    case 10:
      return INT64_MAX / 4 + 1;
    default:
      return provider.ConsumeIntegralInRange<std::int64_t>(0, 600);
  }
}

template <class TChar>
struct TRun {
  using TUnique = ICString<TChar, TUniqueStorage>;
  using TShared = ICString<TChar, TSharedStorage>;
  using TLight = ICString<TChar, TLightStorage>;
  using TModel = TText<TChar>;

  TRun(FuzzedDataProvider& input, TModel text) : provider(input), pool(std::move(text)) {}

  FuzzedDataProvider& provider;
  TModel pool;  // borrowed texts point into it; it never changes

  TUnique unique;
  TModel mUnique;
  ICStringInline<TChar, 6> small;
  TModel mSmall;
  TShared shared;
  TModel mShared;
  TShared sharedCopy;
  TModel mSharedCopy;
  TLight light;
  TModel mLight;
  TLight lightCopy;
  TModel mLightCopy;

  TModel Piece() {
    const std::size_t begin = provider.ConsumeIntegralInRange<std::size_t>(0, pool.size());
    const std::size_t count = provider.ConsumeIntegralInRange<std::size_t>(0, pool.size() - begin);
    return pool.substr(begin, count);
  }

  void CheckAll() {
    Check(unique, mUnique);
    Check(small, mSmall);
    Check(shared, mShared);
    Check(sharedCopy, mSharedCopy);
    Check(light, mLight);
    Check(lightCopy, mLightCopy);
  }

  template <class TString>
  void Construct(TString& s, TModel& m) {
    // ICStringInline objects are assigned a string of their base type.
    using TValue = ICString<TChar, typename TString::TStorageType>;
    const TModel piece = Piece();
    switch (provider.ConsumeIntegralInRange(0, 3)) {
      case 0:
        s = TValue(piece.data(), static_cast<std::int64_t>(piece.size()));
        m = piece;
        break;
      case 1:
        s = TValue(piece.data(), piece.data() + piece.size());
        m = piece;
        break;
      case 2:
        s.Assign(piece.data(), static_cast<std::int64_t>(piece.size()));
        m = piece;
        break;
      default: {
        // A borrowed text for light strings, a copy for the others: the text
        // up to its first zero unit. The pool stays unchanged while borrowed.
        const std::size_t begin = provider.ConsumeIntegralInRange<std::size_t>(0, pool.size());
        s = TValue(pool.c_str() + begin);
        m = TModel(pool.c_str() + begin);
        break;
      }
    }
  }

  template <class TString>
  void Capacity(TString& s, TModel& m) {
    const std::int64_t n = FuzzedSize(provider, s.GetLength(), s.GetCapacity());
    const int op = provider.ConsumeIntegralInRange(0, 5);
    const TModel before = m;
    try {
      if (op == 0) {
        s._Reserve(n < 0 ? 0 : n);
      } else if (op == 1) {
        s.SetStringEnd(n);
        if (n <= static_cast<std::int64_t>(before.size())) {
          m = before.substr(0, static_cast<std::size_t>(n));
        } else {
          // Units past the old end are whatever the block held: the old text
          // and its terminator must still lead.
          m = TModel(s.c_str(), static_cast<std::size_t>(n));
          FUZZ_CHECK(m.compare(0, before.size(), before) == 0 && m[before.size()] == 0);
        }
      } else if constexpr (TString::kUnique) {
        const TPosition size{n, provider.ConsumeBool() ? 1 : 0};
        if (op == 2) {
          s.Reserve(size);
        } else if (op == 3) {
          s.SetCapacity(size);
          if (n >= 0) {
            const std::int64_t units = size.inCodeUnits != 0 || sizeof(TChar) == 2
                                           ? n
                                           : std::min<std::int64_t>(n, INT64_MAX / 4) * 4;
            if (units < static_cast<std::int64_t>(m.size()))
              m.resize(static_cast<std::size_t>(units));
          }
        } else if (op == 4) {
          s.Compact();
        } else {
          s.ReserveDiscard(size);
          // A new block drops the text; a block large enough keeps it.
          if (s.GetLength() == 0) m.clear();
        }
      }
    } catch (const std::bad_alloc&) {
      FUZZ_CHECK(m == before);
    } catch (const std::length_error&) {
      FUZZ_CHECK(m == before);
    } catch (const std::logic_error&) {
      FUZZ_CHECK(m == before);
    }
  }

  template <class TString>
  void Rewrite(TString& s, TModel& m) {
    const int op = provider.ConsumeIntegralInRange(0, 5);
    if (op < 4) {
      const bool lower = (op & 1) != 0;
      const bool quick = (op & 2) != 0;
      if (lower) {
        s.ConvertToLower(quick);
      } else {
        s.ConvertToUpper(quick);
      }
      if (!HasZero(m)) {
        m = Converted(m, lower, quick);
      } else {
        // Zero units inside: the case rewrite's rules for them are checked by
        // the unit tests; here the text only has to stay a valid string.
        m = TModel(s.c_str(), static_cast<std::size_t>(s.GetLength()));
      }
    } else if (op == 4) {
      s.Reverse(TPosition::End());
      if (!HasZero(m) && IsValid(m)) {
        m = Reversed(m);
      } else {
        // Malformed sequences and zero units: the length stays, and so do the
        // units, in some order.
        TModel after(s.c_str(), static_cast<std::size_t>(s.GetLength()));
        FUZZ_CHECK(after.size() == m.size());
        std::sort(after.begin(), after.end());
        std::sort(m.begin(), m.end());
        FUZZ_CHECK(after == m);
        m = TModel(s.c_str(), static_cast<std::size_t>(s.GetLength()));
      }
    } else {
      // A fuzzed range: the length never changes and nothing outside it moves.
      TPosition start{provider.ConsumeIntegralInRange<std::int64_t>(-2, 40),
                      provider.ConsumeBool()};
      TPosition end{provider.ConsumeIntegralInRange<std::int64_t>(-2, 40), provider.ConsumeBool()};
      const std::size_t length = m.size();
      s.Reverse(start, end);
      FUZZ_CHECK(s.GetLength() == static_cast<std::int64_t>(length));
      TModel after(s.c_str(), length);
      TModel sortedBefore = m;
      TModel sortedAfter = after;
      std::sort(sortedBefore.begin(), sortedBefore.end());
      std::sort(sortedAfter.begin(), sortedAfter.end());
      FUZZ_CHECK(sortedBefore == sortedAfter);
      m = after;
    }
  }

  // A step on one string picked by the input; every string checked after it.
  void Step() {
    switch (provider.ConsumeIntegralInRange(0, 13)) {
      case 0:
        Construct(unique, mUnique);
        break;
      case 1:
        Construct(shared, mShared);
        break;
      case 2:
        Construct(light, mLight);
        break;
      case 3:
        Construct(small, mSmall);
        break;
      case 4:
        // Copies within each policy: shared blocks gain an owner, light
        // copies borrow what the source borrows.
        sharedCopy = shared;
        mSharedCopy = mShared;
        lightCopy = light;
        mLightCopy = mLight;
        small = unique;
        mSmall = mUnique;
        break;
      case 5: {
        // Moves within each policy: the target gets the text; the source is
        // left empty, or unchanged where the move copies.
        TUnique moved(std::move(small));
        Check(moved, mSmall);
        unique = std::move(moved);
        mUnique = mSmall;
        TShared sharedMoved(std::move(sharedCopy));
        shared = std::move(sharedMoved);
        mShared = mSharedCopy;
        mSharedCopy.clear();
        TLight lightMoved(std::move(lightCopy));
        Check(lightMoved, mLightCopy);
        light = std::move(lightMoved);
        mLight = mLightCopy;
        if (lightCopy.GetLength() == 0) mLightCopy.clear();
        break;
      }
      case 6: {
        // Across policies.
        const int which = provider.ConsumeIntegralInRange(0, 2);
        if (which == 0) {
          unique = std::move(shared);
          mUnique = mShared;
          if (shared.GetLength() == 0) mShared.clear();
        } else if (which == 1) {
          shared = std::move(unique);
          mShared = mUnique;
          if (unique.GetLength() == 0) mUnique.clear();
        } else {
          light = std::move(unique);
          mLight = mUnique;
          if (unique.GetLength() == 0) mUnique.clear();
        }
        break;
      }
      case 7: {
        const int which = provider.ConsumeIntegralInRange(0, 3);
        if (which == 0) {
          small.Swap(unique);
          std::swap(mSmall, mUnique);
        } else if (which == 1) {
          unique.Swap(small);
          std::swap(mSmall, mUnique);
        } else if (which == 2) {
          shared.Swap(sharedCopy);
          std::swap(mShared, mSharedCopy);
        } else {
          light.Swap(lightCopy);
          std::swap(mLight, mLightCopy);
        }
        break;
      }
      case 8:
        Capacity(unique, mUnique);
        break;
      case 9:
        Capacity(small, mSmall);
        break;
      case 10:
        Capacity(shared, mShared);
        break;
      case 11:
        Capacity(light, mLight);
        break;
      case 12: {
        const int which = provider.ConsumeIntegralInRange(0, 3);
        if (which == 0) Rewrite(unique, mUnique);
        if (which == 1) Rewrite(shared, mShared);
        if (which == 2) Rewrite(light, mLight);
        if (which == 3) Rewrite(small, mSmall);
        break;
      }
      default: {
        // A codepoint count from a text: codepoints of the pool in char
        // strings (lead-byte rule, stopping at a zero), units in wide ones.
        std::int64_t count = provider.ConsumeIntegralInRange<std::int64_t>(-1, 20);
        const bool inUnits = provider.ConsumeBool();
        // A count in code units is not bounded by the terminator: keep it
        // inside the pool.
        if (inUnits || sizeof(TChar) == 2) {
          count = std::min<std::int64_t>(count, static_cast<std::int64_t>(pool.size()));
        }
        unique = TUnique(pool.c_str(), TPosition{count, inUnits ? 1 : 0});
        if (count <= 0) {
          mUnique.clear();
        } else if (inUnits || sizeof(TChar) == 2) {
          mUnique =
              pool.substr(0, std::min<std::size_t>(static_cast<std::size_t>(count), pool.size()));
        } else {
          std::size_t bytes = 0;
          if constexpr (sizeof(TChar) == 1) {
            for (std::int64_t i = 0; i < count; ++i) {
              const fuzz_model::TSequence s = fuzz_model::Sequence(pool, bytes, pool.size());
              if (s.length == 0) break;
              bytes += s.length;
            }
          }
          mUnique = pool.substr(0, bytes);
        }
        break;
      }
    }
    CheckAll();
  }
};

template <class TChar>
void RunAll(FuzzedDataProvider& provider, std::basic_string<TChar> pool) {
  TRun<TChar> run(provider, std::move(pool));
  for (int i = 0; i < 48 && provider.remaining_bytes() > 0; ++i) run.Step();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool wide = provider.ConsumeBool();
  const std::string bytes = provider.ConsumeRandomLengthString(200);
  if (!wide) {
    RunAll<char>(provider, bytes);
  } else {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    RunAll<char16_t>(provider, units);
  }
  FUZZ_CHECK(TNullData<char>::IsAllZero() && TNullData<char16_t>::IsAllZero());
  return 0;
}
