// Character references and entity names shared by the XML and HTML escapers
// and the reference decoder.
//
// The decoders read one reference after its '&' and report the codepoint it
// names; ICString::DecodeCharacterReferences (string.h) runs them over a whole
// string. THtmlEntityNames maps the Latin-1 codes that HTML names to those
// names; ICString::AssignHtml reads it.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes a numeric character reference: `cursor` points just after an '&' at
// "#digits;" (decimal) or "#xhexdigits;" (lower-case 'x'; the digits in either
// case). At least one digit is needed. A value that passes 0xFFFFFFFF stays
// there (it names no character), and 0 gives '?' (63). On success `value` is
// set, `cursor` moves just past the ';' and the result is true; otherwise
// neither is written. Reading stops at the first unit that does not fit, so it
// never passes a terminator.
bool DecodeNumericReference(const char*& cursor, char32_t& value);
bool DecodeNumericReference(const char16_t*& cursor, char32_t& value);

// Decodes one of the five XML entities after an '&': "amp;", "apos;", "gt;",
// "lt;", "quot;" (exact case). On success `value` is the character, `cursor`
// moves past the ';' and the result is true; otherwise neither is written.
bool DecodeNamedEntity(const char*& cursor, char32_t& value);
bool DecodeNamedEntity(const char16_t*& cursor, char32_t& value);

namespace ic::detail {
// The literal of the character type: `narrow` for char, `wide` for char16_t.
template <class TChar>
constexpr const TChar* PickLiteral(const char* narrow, const char16_t* wide) {
  if constexpr (sizeof(TChar) == 1) {
    return narrow;
  } else {
    return wide;
  }
}
}  // namespace ic::detail

// The 66 HTML entity names of character codes below 256, each written as
// '&', the name, ';'. X(code, name) once per named code.
// clang-format off
#define IC_HTML_ENTITY_NAMES(X) \
  X(34, "quot") X(38, "amp") X(60, "lt") X(62, "gt") X(192, "Agrave") X(193, "Aacute") \
  X(194, "Acirc") X(195, "Atilde") X(196, "Auml") X(197, "Aring") X(198, "AElig") \
  X(199, "Ccedil") X(200, "Egrave") X(201, "Eacute") X(202, "Ecirc") X(203, "Euml") \
  X(204, "Igrave") X(205, "Iacute") X(206, "Icirc") X(207, "Iuml") X(208, "ETH") \
  X(209, "Ntilde") X(210, "Ograve") X(211, "Oacute") X(212, "Ocirc") X(213, "Otilde") \
  X(214, "Ouml") X(216, "Oslash") X(217, "Ugrave") X(218, "Uacute") X(219, "Ucirc") \
  X(220, "Uuml") X(221, "Yacute") X(222, "THORN") X(223, "szlig") X(224, "agrave") \
  X(225, "aacute") X(226, "acirc") X(227, "atilde") X(228, "auml") X(229, "aring") \
  X(230, "aelig") X(231, "ccedil") X(232, "egrave") X(233, "eacute") X(234, "ecirc") \
  X(235, "euml") X(236, "igrave") X(237, "iacute") X(238, "icirc") X(239, "iuml") X(240, "eth") \
  X(241, "ntilde") X(242, "ograve") X(243, "oacute") X(244, "ocirc") X(245, "otilde") \
  X(246, "ouml") X(248, "oslash") X(249, "ugrave") X(250, "uacute") X(251, "ucirc") \
  X(252, "uuml") X(253, "yacute") X(254, "thorn") X(255, "yuml")
// clang-format on

// The HTML entity name of each character code below 256, without '&' and ';',
// or null: the four markup characters other than the apostrophe and the
// Latin-1 letters (not 215 and 247). One constant table per character type.
template <class TChar>
struct THtmlEntityNames {
  // Slot c: the name of code c, or null.
  const TChar* Names[256];

  // All 256 slots null, then the 66 names.
  constexpr THtmlEntityNames() : Names{} {
#define IC_SET_HTML_NAME(code, name) Names[code] = ic::detail::PickLiteral<TChar>(name, u"" name);
    IC_HTML_ENTITY_NAMES(IC_SET_HTML_NAME)
#undef IC_SET_HTML_NAME
  }

  // The library's table (static data, constant-initialised).
  static const THtmlEntityNames Table;
};

template <>
const THtmlEntityNames<char> THtmlEntityNames<char>::Table;
template <>
const THtmlEntityNames<char16_t> THtmlEntityNames<char16_t>::Table;
