// A small command-line driver of the path normaliser, for comparisons with
// other implementations. Input lines (ASCII paths without spaces):
//   norm PATH     -> the path normalised with both flags ("!" when the narrow
//                    and wide results differ)
//   eq A B        -> 1 or 0: PathsEqual(A, B, true), narrow and wide agreeing
#include <iostream>
#include <sstream>
#include <string>

#include "ic/core/string.h"
#include "ic/textservices/paths.h"

namespace {

std::u16string Widen(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string Narrow(const ICString<char16_t, TUniqueStorage>& s) {
  std::string out;
  for (std::int64_t i = 0; i < s.GetLength(); ++i) out.push_back(static_cast<char>(s.c_str()[i]));
  return out;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op, a, b;
    in >> op >> a >> b;
    if (op == "norm") {
      ICString<char, TUniqueStorage> narrow(a.c_str());
      ICString<char16_t, TUniqueStorage> wide(Widen(a).c_str());
      narrow.NormalizePath(true, true);
      wide.NormalizePath(true, true);
      const std::string n(narrow.c_str(), static_cast<std::size_t>(narrow.GetLength()));
      std::cout << (n == Narrow(wide) ? n : "!") << "\n";
    } else if (op == "eq") {
      const bool narrow = PathsEqual(a.c_str(), b.c_str(), true);
      const bool wide = PathsEqual(Widen(a).c_str(), Widen(b).c_str(), true);
      std::cout << (narrow != wide ? "!" : narrow ? "1" : "0") << "\n";
    } else {
      std::cerr << "unknown operation " << op << "\n";
      return 2;
    }
  }
  return 0;
}
