// A small command-line driver of percent-encoding and the file-URL
// conversions, for comparisons with other implementations. Texts cross as
// hexadecimal UTF-8 bytes, one operation per input line:
//   enc MODE HEX  -> PercentEncode(MODE) of the text
//   dec HEX       -> PercentDecode of the text
//   url HEX       -> ConvertPathToFileUrl of the text
//   path HEX      -> ConvertFileUrlToPath of the text
// Each answer is the narrow result in hex, or "!" when the wide result (taken
// back to UTF-8) differs from it.
#include <iostream>
#include <sstream>
#include <string>

#include "ic/core/string.h"

namespace {

using TNarrow = ICString<char, TUniqueStorage>;
using TWide = ICString<char16_t, TUniqueStorage>;

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

std::string ToHex(const char* text, std::int64_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::int64_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xF]);
  }
  return out;
}

template <class TOperation>
std::string Run(const std::string& text, TOperation operation) {
  TNarrow narrow(text.c_str(), static_cast<std::int64_t>(text.size()));
  TWide wide;
  wide.ConvertFromUTF8String(text.c_str(), static_cast<std::int32_t>(text.size()));
  operation(narrow);
  operation(wide);
  const TNarrow back = wide.ToUTF8();
  const std::string n = ToHex(narrow.c_str(), narrow.GetLength());
  return n == ToHex(back.c_str(), back.GetLength()) ? n : "!";
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op, a, b;
    in >> op >> a >> b;
    if (op == "enc") {
      const auto mode = static_cast<std::uint32_t>(std::stoul(a));
      std::cout << Run(FromHex(b), [mode](auto& s) { s.PercentEncode(mode); }) << "\n";
    } else if (op == "dec") {
      std::cout << Run(FromHex(a), [](auto& s) { s.PercentDecode(); }) << "\n";
    } else if (op == "url") {
      std::cout << Run(FromHex(a), [](auto& s) { s.ConvertPathToFileUrl(); }) << "\n";
    } else if (op == "path") {
      std::cout << Run(FromHex(a), [](auto& s) { s.ConvertFileUrlToPath(); }) << "\n";
    } else {
      std::cerr << "unknown operation " << op << "\n";
      return 2;
    }
  }
  return 0;
}
