// Case: XML escaping (attribute mode) and HTML escaping of 64 KiB texts,
// against a plain std::string escaper that appends entity or character one at
// a time into a reserved buffer. Two inputs per kind: the generated text as
// it is (markup is rare, so runs are long) and the same text with a markup
// character every 32 bytes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/bench.h"
#include "ic/core/string.h"

namespace {

using namespace icbench;

using TNarrow = ICString<char, TUniqueStorage>;

// Text(kind) with one of < > & " ' at every 32nd byte that is ASCII.
const std::string& MarkupText(TTextKind kind) {
  static std::string texts[3];
  std::string& text = texts[static_cast<int>(kind)];
  if (text.empty()) {
    text = Text(kind);
    static const char kMarkup[] = "<>&\"'";
    for (std::size_t i = 0; i < text.size(); i += 32) {
      if (static_cast<unsigned char>(text[i]) < 0x80) text[i] = kMarkup[(i / 32) % 5];
    }
  }
  return text;
}

// The std::string peer of the XML attribute form: entities, controls as
// "&#n;", everything else copied byte by byte.
void StdEscapeXml(const std::string& in, std::string& out) {
  out.clear();
  out.reserve(in.size() + in.size() / 8);
  for (const char c : in) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r') {
          char buffer[8];
          out.append(buffer,
                     static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "&#%d;", c)));
        } else {
          out += c;
        }
    }
  }
}

// The std::string peer of HTML on ASCII input (entities and "&#n;" for
// controls; non-ASCII bytes are copied, so it does less than ours there).
void StdMakeHtml(const std::string& in, std::string& out) {
  out.clear();
  out.reserve(in.size() + in.size() / 8);
  for (const char c : in) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (static_cast<unsigned char>(c) < 32 && c != '\n' && c != '\r') {
          char buffer[8];
          out.append(buffer,
                     static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "&#%d;", c)));
        } else {
          out += c;
        }
    }
  }
}

void AddPair(const std::string& name, const std::string& (*input)(TTextKind), TTextKind kind,
             bool html) {
  Add(name, kOurs, [=](benchmark::State& state) {
    const std::string& text = input(kind);
    for (auto _ : state) {
      const TNarrow out = html ? TNarrow::MakeHtml(text.c_str(), false)
                               : TNarrow::EscapeXml(text.c_str(), true, nullptr);
      benchmark::DoNotOptimize(out.c_str());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
  Add(name, "std", [=](benchmark::State& state) {
    const std::string& text = input(kind);
    for (auto _ : state) {
      std::string out;
      if (html) {
        StdMakeHtml(text, out);
      } else {
        StdEscapeXml(text, out);
      }
      benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, static_cast<std::int64_t>(text.size()));
  })->Unit(benchmark::kMicrosecond);
}

const std::string& PlainText(TTextKind kind) {
  return Text(kind);
}

}  // namespace

IC_BENCH_CASES(escape) {
  for (const TTextKind kind : {TTextKind::Ascii}) {
    AddPair("EscapeXml/" + KindName(kind), PlainText, kind, false);
    AddPair("EscapeXml/markup-" + KindName(kind), MarkupText, kind, false);
    AddPair("MakeHtml/" + KindName(kind), PlainText, kind, true);
    AddPair("MakeHtml/markup-" + KindName(kind), MarkupText, kind, true);
  }
}
