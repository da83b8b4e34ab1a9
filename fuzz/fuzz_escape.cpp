// The 8-bit XML and HTML escapers over arbitrary bytes (malformed UTF-8 and
// zero bytes included, in exact-size blocks): markup never passes through
// raw, no zero byte enters the result, and HTML is printable ASCII.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"

namespace {

// True when the reference at text[at] ('&') is one the escapers write.
bool IsWrittenReference(const std::string& text, std::size_t at) {
  for (const char* entity : {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"}) {
    if (text.compare(at, std::strlen(entity), entity) == 0) return true;
  }
  std::size_t p = at + 1;
  if (p >= text.size() || text[p] != '#') {
    // HTML names: letters up to ';'.
    while (p < text.size() && ((text[p] | 0x20) >= 'a' && (text[p] | 0x20) <= 'z')) ++p;
    return p > at + 1 && p < text.size() && text[p] == ';';
  }
  ++p;
  const std::size_t digits = p;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
  return p > digits && p < text.size() && text[p] == ';';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool attributeMode = (data[0] & 1) != 0;
  const bool lineBreaksAsBR = (data[0] & 2) != 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // An extra set from the text after its first zero byte, if any.
  const std::size_t zero = text.find('\0');
  const std::string extra = zero == std::string::npos ? std::string() : text.substr(zero + 1);

  using S = ICString<char, TUniqueStorage>;
  S xml(text.c_str(), static_cast<std::int64_t>(text.size()));
  xml.EscapeXml(attributeMode, extra.empty() ? nullptr : extra.c_str());
  const std::string escaped(xml.c_str(), static_cast<std::size_t>(xml.GetLength()));
  FUZZ_CHECK(std::strlen(xml.c_str()) == escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    FUZZ_CHECK(c != '<' && c != '>');
    if (attributeMode) FUZZ_CHECK(c != '"' && c != '\'');
    if (c == '&') FUZZ_CHECK(IsWrittenReference(escaped, i));
  }

  S html(text.c_str(), static_cast<std::int64_t>(text.size()));
  html.EscapeHtml(lineBreaksAsBR);
  const std::string page(html.c_str(), static_cast<std::size_t>(html.GetLength()));
  for (std::size_t i = 0; i < page.size(); ++i) {
    const char c = page[i];
    FUZZ_CHECK((c >= 32 && c <= 126) || c == '\r' || c == '\n');
    FUZZ_CHECK(c != '"');
    if (c == '<') FUZZ_CHECK(lineBreaksAsBR && page.compare(i, 4, "<BR>") == 0);
    if (c == '>') FUZZ_CHECK(lineBreaksAsBR && i >= 3 && page.compare(i - 3, 4, "<BR>") == 0);
    if (c == '&') FUZZ_CHECK(IsWrittenReference(page, i));
  }
  // The copy forms over the terminated text agree with the in-place forms up
  // to the first zero byte.
  const std::string head = text.substr(0, zero);
  S head_xml(head.c_str());
  head_xml.EscapeXml(attributeMode, nullptr);
  FUZZ_CHECK(std::string(S::EscapeXml(head.c_str(), attributeMode, nullptr).c_str()) ==
             head_xml.c_str());
  return 0;
}
