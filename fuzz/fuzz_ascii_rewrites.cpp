// No rewrite, tokenizer, split, path walk or escaper turns units of 0x80 and
// above into ASCII, and none of them lets such units change an ASCII answer.
// For arbitrary bytes (and 16-bit units) each operation runs on the text and
// on its masked form, where every unit of 0x80 and above is '~' (and a '~' of
// the text itself was made '}' first, so '~' stands only for them); every
// argument is ASCII without '~'. Then:
// - the ASCII units of the result, in order, are those of the masked result
//   without its '~': each comes from an ASCII unit of the text or from the
//   operation's own arguments, never from the bytes of an overlong form or
//   of any other sequence;
// - tokens, pieces and the offsets the walks return are the same units at the
//   same places.
// Escapers write references for what they escape: those standing for a value
// of 0x80 and above are taken out first (an HTML reference, a percent escape
// of a byte from 0x80 on). Case mapping is left out: Unicode maps a few
// letters above 0x7F to ASCII ones (U+0131 to 'I', U+212A to 'k').
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"
#include "ic/edit/lines.h"
#include "ic/textservices/paths.h"

namespace {

template <class TChar>
using TText = std::basic_string<TChar>;

template <class TChar>
TText<TChar> Masked(TText<TChar> units) {
  for (TChar& unit : units) {
    if (static_cast<std::uint32_t>(unit) >= 0x80) unit = TChar('~');
  }
  return units;
}

// The ASCII units of `units` other than '~', in order.
template <class TChar>
TText<TChar> Skeleton(const TText<TChar>& units) {
  TText<TChar> out;
  for (const TChar unit : units) {
    const auto u = static_cast<std::uint32_t>(unit);
    if (u < 0x80 && u != '~') out.push_back(unit);
  }
  return out;
}

template <class TString>
TText<typename TString::TCharType> Whole(const TString& s) {
  return TText<typename TString::TCharType>(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

template <class TChar>
TText<TChar> Widen(const std::string& ascii) {
  return TText<TChar>(ascii.begin(), ascii.end());
}

// An HTML result without the references that stand for a value of 0x80 and
// above (named ones other than the five of markup, numeric ones of 128 on).
template <class TChar>
TText<TChar> WithoutHighReferences(const TText<TChar>& html) {
  TText<TChar> out;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] != TChar('&')) {
      out.push_back(html[i++]);
      continue;
    }
    const std::size_t semicolon = html.find(TChar(';'), i);
    FUZZ_CHECK(semicolon != TText<TChar>::npos);
    const TText<TChar> name = html.substr(i + 1, semicolon - i - 1);
    bool ascii;
    if (!name.empty() && name[0] == TChar('#')) {
      std::uint64_t value = 0;
      for (std::size_t k = 1; k < name.size() && value < 0x110000; ++k) {
        value = value * 10 + static_cast<std::uint32_t>(name[k] - TChar('0'));
      }
      ascii = value < 0x80;
    } else {
      ascii = name == Widen<TChar>("lt") || name == Widen<TChar>("gt") ||
              name == Widen<TChar>("amp") || name == Widen<TChar>("quot") ||
              name == Widen<TChar>("apos");
    }
    if (ascii) out.append(html, i, semicolon + 1 - i);
    i = semicolon + 1;
  }
  return out;
}

// A percent-encoded result without the escapes of bytes from 0x80 on.
template <class TChar>
TText<TChar> WithoutHighEscapes(const TText<TChar>& encoded) {
  TText<TChar> out;
  for (std::size_t i = 0; i < encoded.size();) {
    if (encoded[i] == TChar('%') && i + 2 < encoded.size() && encoded[i + 1] >= TChar('8') &&
        encoded[i + 1] <= TChar('F') &&
        !(encoded[i + 1] > TChar('9') && encoded[i + 1] < TChar('A'))) {
      i += 3;
      continue;
    }
    out.push_back(encoded[i++]);
  }
  return out;
}

// The arguments of one run: ASCII, never '~'.
struct TArguments {
  std::string set;      // a set text, 1 to 3 units
  std::string other;    // a second one (quotes, closing marks, targets)
  std::string pattern;  // a replacement pattern
  char replacement;     // a single replacement unit
  std::string base;     // a path base
  bool flag;
};

std::string AsciiArgument(FuzzedDataProvider& provider, std::size_t most) {
  static const char kUnits[] = ",;./\\:_ -()\"'<>&%#?*|=abzAZ09\t\r\n";
  std::string out;
  const std::size_t n = provider.ConsumeIntegralInRange<std::size_t>(1, most);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(kUnits[provider.ConsumeIntegralInRange<std::size_t>(0, sizeof kUnits - 2)]);
  }
  return out;
}

// One string-valued rewrite or query over text and masked text.
template <class TChar, class TOperation>
void SameSkeleton(const TText<TChar>& text, const TText<TChar>& masked, TOperation operation) {
  FUZZ_CHECK(Skeleton(operation(text)) == Skeleton(operation(masked)));
}

template <class TChar>
void Check(TText<TChar> text, const TArguments& a) {
  using S = ICString<TChar, TUniqueStorage>;
  using L = ICString<TChar, TLightStorage>;
  for (TChar& unit : text) {
    if (unit == TChar('~')) unit = TChar('}');
  }
  // The walks of C texts read to the first zero unit; the rewrites keep it.
  const TText<TChar> masked = Masked(text);
  const TText<TChar> set = Widen<TChar>(a.set);
  const TText<TChar> other = Widen<TChar>(a.other);
  const TText<TChar> pattern = Widen<TChar>(a.pattern);
  const TText<TChar> base = Widen<TChar>(a.base);
  const auto own = [](const TText<TChar>& units) {
    return S(units.data(), static_cast<std::int64_t>(units.size()));
  };

  // The set rewrites, in place over the whole length.
  SameSkeleton(text, masked,
               [&](const TText<TChar>& t) { return Whole(own(t).RemoveChars(set.c_str())); });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).KeepChars((set + Widen<TChar>("..") + other).c_str()));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).ReplaceChars(set.c_str(), a.replacement));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).Translate(set.c_str(), other.c_str()));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).RemoveSections(set.c_str(), other.c_str(), a.flag));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).RemoveSections(a.set[0], a.other[0], a.replacement, a.flag));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).ReplaceCodepoint(static_cast<char32_t>(a.set[0]),
                                         static_cast<char32_t>(a.replacement)));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).Replace(pattern.c_str(), other.c_str()));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(
        own(t).CollapseRuns(set.c_str(), static_cast<TChar>(a.replacement), other.c_str()));
  });
  SameSkeleton(text, masked,
               [&](const TText<TChar>& t) { return Whole(own(t).Trim(set.c_str())); });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).ConvertLineEndings(Widen<TChar>("\n").c_str()));
  });

  // The escapers.
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return Whole(own(t).EscapeXml(a.flag, a.flag ? set.c_str() : nullptr));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return WithoutHighReferences(Whole(own(t).EscapeHtml(a.flag)));
  });
  SameSkeleton(text, masked, [&](const TText<TChar>& t) {
    return WithoutHighEscapes(
        Whole(own(t).PercentEncode(static_cast<std::uint32_t>(a.replacement) % 3)));
  });

  // Tokens and pieces: the same units at the same places (C texts: to the
  // first zero unit).
  const TText<TChar> cText(text.c_str());
  const TText<TChar> cMasked(masked.c_str());
  {
    const L t(cText.c_str());
    const L m(cMasked.c_str());
    for (int form = 0; form < 3; ++form) {
      std::int64_t pt = 0;
      std::int64_t pm = 0;
      bool et = false;
      bool em = false;
      for (int n = 0; n < 64 && !et; ++n) {
        const TChar* quotes = a.flag ? other.c_str() : nullptr;
        S tokenT;
        S tokenM;
        if (form == 0) {
          tokenT = S(t.NextToken(set.c_str(), pt, quotes, a.flag, 0, &et).c_str());
          tokenM = S(m.NextToken(set.c_str(), pm, quotes, a.flag, 0, &em).c_str());
        } else if (form == 1) {
          tokenT = S(t.NextTokenByString(set.c_str(), pt, quotes, a.flag, 0, &et).c_str());
          tokenM = S(m.NextTokenByString(set.c_str(), pm, quotes, a.flag, 0, &em).c_str());
        } else {
          tokenT = S(
              t.NextToken(static_cast<std::int32_t>(a.set[0]), pt, quotes, a.flag, 0, &et).c_str());
          tokenM = S(
              m.NextToken(static_cast<std::int32_t>(a.set[0]), pm, quotes, a.flag, 0, &em).c_str());
        }
        FUZZ_CHECK(Masked(Whole(tokenT)) == Whole(tokenM));
        FUZZ_CHECK(pt == pm && et == em);
      }
    }
  }
  {
    std::vector<S> piecesT;
    std::vector<S> piecesM;
    const ICCharSet<TChar> separators(set.c_str());
    SplitText(cText.c_str(), piecesT, separators, a.flag, !a.flag, false);
    SplitText(cMasked.c_str(), piecesM, separators, a.flag, !a.flag, false);
    FUZZ_CHECK(piecesT.size() == piecesM.size());
    for (std::size_t i = 0; i < piecesT.size() && i < piecesM.size(); ++i) {
      FUZZ_CHECK(Masked(Whole(piecesT[i])) == Whole(piecesM[i]));
    }
  }

  // The path walks and queries.
  {
    const S t(cText.c_str());
    const S m(cMasked.c_str());
    const auto offset = [](const S& s, const TChar* p) {
      return p == nullptr ? -1 : p - s.c_str();
    };
    FUZZ_CHECK(offset(t, t.FindExtension()) == offset(m, m.FindExtension()));
    FUZZ_CHECK(offset(t, t.FindLastSeparator(a.flag)) == offset(m, m.FindLastSeparator(a.flag)));
    FUZZ_CHECK(t.StartsWith(set.c_str(), TPosition::CodeUnits(0)) ==
               m.StartsWith(set.c_str(), TPosition::CodeUnits(0)));
    FUZZ_CHECK(Masked(Whole(t.GetParentDirectory(a.flag, 1 + a.replacement % 3))) ==
               Whole(m.GetParentDirectory(a.flag, 1 + a.replacement % 3)));
    FUZZ_CHECK(Masked(Whole(t.GetFileName())) == Whole(m.GetFileName()));
    FUZZ_CHECK(Masked(Whole(t.GetDirectory(a.flag))) == Whole(m.GetDirectory(a.flag)));
    FUZZ_CHECK(Masked(Whole(t.GetExtension(false))) == Whole(m.GetExtension(false)));
    FUZZ_CHECK(Masked(Whole(t.WithoutExtension())) == Whole(m.WithoutExtension()));
  }
  SameSkeleton(cText, cMasked, [&](const TText<TChar>& t) {
    return Whole(S(t.c_str()).NormalizePath(a.flag, true));
  });
  SameSkeleton(cText, cMasked,
               [&](const TText<TChar>& t) { return Whole(S(t.c_str()).StripDriveOrScheme()); });
  SameSkeleton(cText, cMasked, [&](const TText<TChar>& t) {
    return Whole(S(t.c_str()).GetResolvedPath(base.c_str(), nullptr, a.flag, true));
  });
  SameSkeleton(cText, cMasked, [&](const TText<TChar>& t) {
    return Whole(S(t.c_str()).GetRelativePath(nullptr, base.c_str(), a.flag, !a.flag));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  TArguments a;
  a.set = AsciiArgument(provider, 3);
  a.other = AsciiArgument(provider, 3);
  a.pattern = AsciiArgument(provider, 2);
  a.replacement = AsciiArgument(provider, 1)[0];
  a.base = AsciiArgument(provider, 6);
  a.flag = provider.ConsumeBool();
  const std::string rest = provider.ConsumeRemainingBytesAsString();
  Check<char>(rest, a);
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(rest[i]) |
                                         static_cast<unsigned char>(rest[i + 1]) << 8));
  }
  Check<char16_t>(wide, a);
  return 0;
}
