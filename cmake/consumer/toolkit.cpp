// Uses ICString from the static toolkit.
#include <cstdio>

#include "ic/core/string.h"

int main() {
  ICStringA text("hello");
  text.ConvertToUpper(true);
  std::printf("%s, %lld\n", text.c_str(), static_cast<long long>(text.GetLength()));
  return 0;
}
