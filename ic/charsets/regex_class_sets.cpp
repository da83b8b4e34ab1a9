// Building the character classes of regular expressions.
#include "ic/charsets/regex_class_sets.h"

#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "ic/charsets/unicode_property.h"

namespace {

// The lists may be in any order and may touch, since Add sorts and merges: XmlSpace is listed as
// 20, A, D, 9 and ends up as 9-A, D, 20.
void AddAll(ICCodepointRangeSet& set, std::initializer_list<TCodepointRange> ranges) {
  for (const TCodepointRange& range : ranges) set.Add(range);
}

// Adds the ranges of the named categories, one by one, in the order given.
void AddCategories(ICCodepointRangeSet& set, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    // Precondition: each name must be one the table knows, as the result of Find is used directly.
    for (const TCodepointRange& range : UnicodeCategoryTable.Find(name)->ranges.Ranges()) {
      set.Add(range);
    }
  }
}

// A copy of `set`, complemented.
ICCodepointRangeSet ComplementOf(const ICCodepointRangeSet& set) {
  ICCodepointRangeSet complement = set;
  complement.Complement();
  return complement;
}

}  // namespace

// Members are built in a fixed order (some from others), so they are filled
// in the body; a member left behind by an exception is freed with the rest.
TRegexClassSets::TRegexClassSets() {
  // Checked before any member is filled, because the digit, word and symbol classes below read the
  // category table.
  if ((UnicodePropertyTablesBuilt() & 2) == 0) {
    throw std::logic_error("TRegexClassSets::TRegexClassSets the category table is not built!");
  }
  AddAll(AnyButNewline, {{0x0A, 0x0A}, {0x0D, 0x0D}});
  AnyButNewline.Complement();

  AddAll(XmlSpace, {{0x20, 0x20}, {0x0A, 0x0A}, {0x0D, 0x0D}, {0x09, 0x09}});
  // A complement has to follow the last change to its source; taken from a still empty set it
  // would be the whole codepoint space.
  XmlNonSpace = ComplementOf(XmlSpace);

  AddAll(XmlNameStart, {{0x3A, 0x3A},
                        {0x41, 0x5A},
                        {0x5F, 0x5F},
                        {0x61, 0x7A},
                        {0xC0, 0xD6},
                        {0xD8, 0xF6},
                        {0xF8, 0x2FF},
                        {0x370, 0x37D},
                        {0x37F, 0x1FFF},
                        {0x200C, 0x200D},
                        {0x2070, 0x218F},
                        {0x2C00, 0x2FEF},
                        {0x3001, 0xD7FF},
                        {0xF900, 0xFDCF},
                        {0xFDF0, 0xFFFD},
                        {0x10000, 0xEFFFF}});
  XmlNonNameStart = ComplementOf(XmlNameStart);
  XmlNameChar = XmlNameStart;
  // Eighteen ranges result, not 22: 2D and 2E join, 30-39 joins 3A, and 300-36F closes the gap
  // between F8-2FF and 370-37D.
  AddAll(
      XmlNameChar,
      {{0x2D, 0x2D}, {0x2E, 0x2E}, {0x30, 0x39}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}});
  XmlNonNameChar = ComplementOf(XmlNameChar);

  XmlDigit = UnicodeCategoryTable.Find("Nd")->ranges;
  XmlNonDigit = ComplementOf(XmlDigit);

  // Here the negated class is built first and XmlWord derived from it, so '_' (in P) is no word
  // character while '$' is.
  AddCategories(XmlNonWord, {"P", "Z", "C"});
  XmlWord = ComplementOf(XmlNonWord);

  EcmaDigit.Add({0x30, 0x39});
  EcmaNonDigit = ComplementOf(EcmaDigit);

  EcmaSpace.Clear();
  // AssignRanges replaces the whole content, so it must come before AddAll; the other way round
  // the control characters and FEFF would be lost.
  EcmaSpace.AssignRanges(UnicodeZsRanges, std::size(UnicodeZsRanges));
  AddAll(EcmaSpace, {{0x09, 0x09},
                     {0x0A, 0x0A},
                     {0x0B, 0x0B},
                     {0x0C, 0x0C},
                     {0x0D, 0x0D},
                     {0x20, 0x20},
                     {0xA0, 0xA0},
                     {0xFEFF, 0xFEFF},
                     {0x2028, 0x2028},
                     {0x2029, 0x2029}});
  EcmaNonSpace = ComplementOf(EcmaSpace);

  AddAll(EcmaWord, {{0x5F, 0x5F}, {0x30, 0x39}, {0x41, 0x5A}, {0x61, 0x7A}});
  EcmaNonWord = ComplementOf(EcmaWord);

  // M and C are left out, so this is not XmlWord plus punctuation: the combining mark 0x301 is in
  // XmlWord but not here.
  AddCategories(LetterNumberPunctuationSeparatorSymbol, {"L", "N", "P", "Z", "S"});

  AddAll(XmlChar, {{0x09, 0x09},
                   {0x0A, 0x0A},
                   {0x0D, 0x0D},
                   {0x20, 0xD7FF},
                   {0xE000, 0xFFFD},
                   {0x10000, 0x10FFFF}});
}
