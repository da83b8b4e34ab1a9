// TRegexClassSets: the built-in character classes of regular expressions as
// codepoint sets.
//
// Nineteen ICCodepointRangeSet members, all in normal form: the classes of
// XML Schema regular expressions (".", \s, \i, \c, \d, \w and their
// negations), the class escapes of ECMAScript (\s, \d, \w and negations),
// the characters XML 1.0 allows in a document, and the letters, numbers,
// punctuation, separators and symbols together.
//
//   TRegexClassSets classes;                       // after load only
//   bool word = classes.XmlWord.Contains(0x24);     // '$' is Sc: true
//
// Several members come from UnicodeCategoryTable, so an object can only be
// built once the library has loaded: never make one a namespace-scope static
// (its constructor could run before the table is built). Build it where it
// is used, or as a function-local static. A built object is only read, so
// several threads may share one.
#pragma once

#include "ic/charsets/codepoint_range_set.h"

struct TRegexClassSets {
  // Builds all nineteen members (see the member comments). Requires the
  // general-category table: raises std::logic_error when it is not built.
  // Raises std::bad_alloc when memory runs
  // out; the members built so far are freed again.
  TRegexClassSets();

  // Everything but LF and CR: 0-9, B-C, E-10FFFF (XML Schema ".").
  ICCodepointRangeSet AnyButNewline;
  // TAB, LF, CR, space: 9-A, D, 20 (XML Schema \s).
  ICCodepointRangeSet XmlSpace;
  // The complement of XmlSpace (\S).
  ICCodepointRangeSet XmlNonSpace;
  // The NameStartChar production of XML 1.0 (fifth edition), 16 ranges (\i).
  ICCodepointRangeSet XmlNameStart;
  // The complement of XmlNameStart, 17 ranges (\I).
  ICCodepointRangeSet XmlNonNameStart;
  // The NameChar production: XmlNameStart plus '-', '.', digits, U+00B7,
  // 300-36F and 203F-2040, 18 ranges (\c).
  ICCodepointRangeSet XmlNameChar;
  // The complement of XmlNameChar, 19 ranges (\C).
  ICCodepointRangeSet XmlNonNameChar;
  // General category "Nd", 54 ranges (\d).
  ICCodepointRangeSet XmlDigit;
  // The complement of XmlDigit, 55 ranges (\D).
  ICCodepointRangeSet XmlNonDigit;
  // Every codepoint outside the categories P, Z and C, 718 ranges (\w).
  ICCodepointRangeSet XmlWord;
  // The categories P, Z and C together, 719 ranges (\W).
  ICCodepointRangeSet XmlNonWord;
  // ECMAScript white space and line terminators: 9-D, 20, A0, 1680,
  // 2000-200A, 2028-2029, 202F, 205F, 3000, FEFF (\s).
  ICCodepointRangeSet EcmaSpace;
  // The complement of EcmaSpace (\S).
  ICCodepointRangeSet EcmaNonSpace;
  // '0'-'9' (\d).
  ICCodepointRangeSet EcmaDigit;
  // The complement of EcmaDigit (\D).
  ICCodepointRangeSet EcmaNonDigit;
  // '0'-'9', 'A'-'Z', '_', 'a'-'z' (\w).
  ICCodepointRangeSet EcmaWord;
  // The complement of EcmaWord (\W).
  ICCodepointRangeSet EcmaNonWord;
  // The categories L, N, P, Z and S together, 673 ranges.
  ICCodepointRangeSet LetterNumberPunctuationSeparatorSymbol;
  // The Char production of XML 1.0: 9-A, D, 20-D7FF, E000-FFFD, 10000-10FFFF.
  ICCodepointRangeSet XmlChar;
};
