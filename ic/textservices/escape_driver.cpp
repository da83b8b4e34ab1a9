// A small command-line driver of the escapers, for comparisons with other
// implementations: each input line is "<operation> <hex of UTF-8 bytes>", each
// output line the hex of the result's UTF-8 bytes (wide results converted).
//
// Operations: xml, xmlw (attribute mode, no extra set), html, htmlw (breaks
// copied), decode, decodew (numeric and named), qp (wide quoted-printable).
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "ic/core/string.h"

namespace {

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Valid UTF-8 to UTF-16 and back (the inputs are valid).
std::u16string Widen(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const TUTF8Sequence s = ReadUTF8Sequence(utf8.c_str() + i);
    char16_t buffer[2];
    char16_t* cursor = buffer;
    EncodeUTF16Codepoint(cursor, s.codepoint);
    out.append(buffer, cursor);
    i += static_cast<std::size_t>(s.length);
  }
  return out;
}

std::string Narrow(const std::u16string& utf16) {
  std::string out;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    char buffer[4];
    char* cursor = buffer;
    EncodeUTF8Codepoint(cursor, c);
    out.append(buffer, cursor);
  }
  return out;
}

template <class TString>
std::basic_string<typename TString::TCharType> Whole(const TString& s) {
  return {s.c_str(), static_cast<std::size_t>(s.GetLength())};
}

}  // namespace

int main() {
  using SA = ICString<char, TUniqueStorage>;
  using SW = ICString<char16_t, TUniqueStorage>;
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::size_t space = line.find(' ');
    const std::string op = line.substr(0, space);
    const std::string text = space == std::string::npos ? "" : FromHex(line.substr(space + 1));
    const std::u16string wide = Widen(text);
    std::string result;
    if (op == "xml") {
      result = Whole(SA::EscapeXml(text.c_str(), true, nullptr));
    } else if (op == "xmlw") {
      result = Narrow(Whole(SW::EscapeXml(wide.c_str(), true, nullptr)));
    } else if (op == "html") {
      result = Whole(SA::MakeHtml(text.c_str(), false));
    } else if (op == "htmlw") {
      result = Narrow(Whole(SW::MakeHtml(wide.c_str(), false)));
    } else if (op == "decode") {
      SA s(text.c_str());
      result = Whole(s.DecodeCharacterReferences(true, true));
    } else if (op == "decodew") {
      SW s(wide.c_str());
      result = Narrow(Whole(s.DecodeCharacterReferences(true, true)));
    } else if (op == "qp") {
      SW s(wide.c_str());
      result = Narrow(Whole(s.EncodeQuotedPrintable()));
    } else {
      std::cerr << "unknown operation " << op << "\n";
      return 2;
    }
    std::cout << ToHex(result) << "\n";
  }
  return 0;
}
