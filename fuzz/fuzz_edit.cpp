// The in-place edits (Insert, InsertEvery, Pad, Overwrite, Fill, ReplaceRange,
// Delete, AssignMid) under each policy and character type, driven with fuzzed
// positions, counts, codepoints and texts, some of them taken from the string
// itself. Every step is checked against a std::basic_string model of the text;
// a shared block's second owner and a borrowed text must keep their text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "fuzz/fuzz_model.h"
#include "ic/core/string.h"

namespace {

template <class TChar>
using TText = std::basic_string<TChar>;

template <class TString>
void Check(const TString& s, const TText<typename TString::TCharType>& model) {
  FUZZ_CHECK(s.GetLength() == static_cast<std::int64_t>(model.size()));
  FUZZ_CHECK(TText<typename TString::TCharType>(s.c_str(), model.size()) == model);
  FUZZ_CHECK(s.c_str()[model.size()] == 0);
  if (s.GetCapacity() != 0) FUZZ_CHECK(s.GetLength() <= s.GetCapacity());
}

// ---- The model's rules ----

// One character of the stored text `t` at `at`: a UTF-8 sequence by the
// lead-byte rule, or a zero byte, which is data and a character of its own.
std::size_t Step(const std::string& t, std::size_t at) {
  if (t[at] == 0) return 1;
  return fuzz_model::Sequence(t, at, t.size()).length;
}

// Code units of the first n characters of `t` from `at`, over the whole
// stored text (char); units (char16_t).
std::int64_t Units(const std::string& t, std::size_t at, std::int64_t n) {
  std::size_t p = at;
  for (std::int64_t i = 0; i < n && p < t.size(); ++i) p += Step(t, p);
  return static_cast<std::int64_t>(p - at);
}
std::int64_t Units(const std::u16string& /*t*/, std::size_t /*at*/, std::int64_t n) {
  return n;
}

std::int64_t Codepoints(const std::string& t) {
  std::int64_t n = 0;
  for (std::size_t p = 0; p < t.size(); p += Step(t, p)) ++n;
  return n;
}
std::int64_t Codepoints(const std::u16string& t) {
  return static_cast<std::int64_t>(t.size());
}

// The text of `codepoint` in the encoding, or nullopt without a form.
std::optional<std::string> Form(std::string*, char32_t c) {
  if (!fuzz_model::HasUTF8Form(c)) return std::nullopt;
  return fuzz_model::EncodeUTF8(c);
}
std::optional<std::u16string> Form(std::u16string*, char32_t c) {
  if (c > 0x10FFFF) return std::nullopt;
  return fuzz_model::EncodeUTF16(c);
}

template <class TChar>
constexpr bool kNarrow = sizeof(TChar) == 1;

// A position resolved for an insertion point: -1 when refused.
template <class TChar>
std::int64_t Offset(const TText<TChar>& m, TPosition p) {
  if (p.value < 0) return -1;
  std::int64_t v = p.value;
  if (kNarrow<TChar> && p.inCodeUnits == 0 && v != TPosition::kEnd) v = Units(m, 0, v);
  return v > static_cast<std::int64_t>(m.size()) ? -1 : v;
}

template <class TChar>
TText<TChar> UpToZero(const TText<TChar>& t) {
  return t.substr(0, t.find(TChar(0)));
}

// ---- Fuzzed arguments ----

std::int64_t Number(FuzzedDataProvider& data, std::int64_t small) {
  switch (data.ConsumeIntegralInRange(0, 15)) {
    case 0:
      return -1;
    case 1:
      return INT64_MIN;
    case 2:
      return TPosition::kEnd;
    case 3:
      return 0;
    default:
      return data.ConsumeIntegralInRange<std::int64_t>(-3, small);
  }
}

TPosition Position(FuzzedDataProvider& data, std::int64_t small) {
  TPosition p;
  p.value = Number(data, small);
  p.inCodeUnits = data.ConsumeBool() ? 1 : 0;
  return p;
}

char32_t Codepoint(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 5)) {
    case 0:
      return 0;
    case 1:
      return data.ConsumeIntegralInRange<char32_t>(0xD800, 0xDFFF);
    case 2:
      return data.ConsumeIntegralInRange<char32_t>(0x10000, 0x10FFFF);
    case 3:
      return data.ConsumeIntegral<char32_t>();
    default:
      return data.ConsumeIntegralInRange<char32_t>(1, 0x7FF);
  }
}

template <class TChar>
TText<TChar> Units(FuzzedDataProvider& data, std::size_t most) {
  TText<TChar> out;
  const std::size_t n = data.ConsumeIntegralInRange<std::size_t>(0, most);
  for (std::size_t i = 0; i < n && data.remaining_bytes() > 0; ++i) {
    if constexpr (kNarrow<TChar>) {
      out.push_back(static_cast<char>(data.ConsumeIntegral<std::uint8_t>()));
    } else {
      // Mostly small units, so that the narrow and wide walks see runs.
      out.push_back(data.ConsumeBool() ? static_cast<char16_t>(data.ConsumeIntegralInRange(0, 0x7F))
                                       : data.ConsumeIntegral<char16_t>());
    }
  }
  return out;
}

// ---- One run ----

template <class TChar, class TStorage>
void Run(FuzzedDataProvider& data) {
  using S = ICString<TChar, TStorage>;
  using TModel = TText<TChar>;

  const TModel initial = Units<TChar>(data, 24);
  S s;
  TModel m;
  const TModel borrowed = initial;
  if constexpr (S::kLight) {
    if (data.ConsumeBool()) {
      s = borrowed.c_str();  // borrows up to its first zero unit
      m = UpToZero(borrowed);
    }
  }
  if (m.empty() && !initial.empty()) {
    s.Assign(initial.c_str(), static_cast<std::int64_t>(initial.size()));
    m = initial;
  }
  std::optional<S> other;
  TModel otherModel;
  if (S::kShared && data.ConsumeBool()) {
    other.emplace(s);
    otherModel = m;
  }
  Check(s, m);

  // Texts taken from the string itself can grow it geometrically: stop while
  // the runs stay fast.
  for (int step = 0; step < 12 && data.remaining_bytes() > 0 && m.size() < 4096; ++step) {
    // The text of the edit: fuzzed, or a piece of the string itself.
    const bool own = !m.empty() && data.ConsumeBool();
    TModel text;
    const TChar* pointer = nullptr;
    TModel external;
    if (own) {
      const auto at = data.ConsumeIntegralInRange<std::size_t>(0, m.size());
      text = m.substr(at);
      pointer = s.c_str() + at;
    } else {
      external = Units<TChar>(data, 8);
      text = external;
      pointer = external.c_str();
    }
    const auto length =
        static_cast<std::int64_t>(data.ConsumeIntegralInRange<std::size_t>(0, text.size()));
    const TModel counted = text.substr(0, static_cast<std::size_t>(length));
    const TModel terminated = UpToZero(text);

    const std::int64_t size = static_cast<std::int64_t>(m.size());
    try {
      switch (data.ConsumeIntegralInRange(0, 9)) {
        case 0: {  // Insert (text, length)
          const TPosition p = Position(data, size + 2);
          s.Insert(pointer, length, p);
          const std::int64_t at = Offset(m, p);
          if (!text.empty() && text[0] != 0 && at >= 0) {
            m.insert(static_cast<std::size_t>(at), counted);
          }
          break;
        }
        case 1: {  // Insert (codepoint)
          const char32_t c = Codepoint(data);
          const TPosition p = Position(data, size + 2);
          s.Insert(c, p);
          const auto form = Form(static_cast<TModel*>(nullptr), c);
          const std::int64_t at = Offset(m, p);
          if (form && at >= 0) m.insert(static_cast<std::size_t>(at), *form);
          break;
        }
        case 2: {  // InsertEvery
          const std::int64_t n = Number(data, 5);
          const bool atEnd = data.ConsumeBool();
          if (m.size() * (terminated.size() + 1) > (1u << 20)) break;
          s.InsertEvery(n, pointer, atEnd);
          if (!terminated.empty() && n >= 1 && !m.empty()) {
            TModel out;
            std::size_t at = 0;
            std::int64_t inGroup = 0;
            while (at < m.size()) {
              if (inGroup == n) {
                out += terminated;
                inGroup = 0;
              }
              std::size_t step = 1;
              if constexpr (kNarrow<TChar>) step = Step(m, at);
              out += m.substr(at, step);
              at += step;
              ++inGroup;
            }
            if (atEnd) out += terminated;
            m = out;
          }
          break;
        }
        case 3: {  // Pad
          const char32_t fill = Codepoint(data);
          const TPosition width = Position(data, size + 6);
          const bool atFront = data.ConsumeBool();
          if (width.value == TPosition::kEnd || width.value > size + 64) break;
          s.Pad(fill, width, atFront);
          auto form = Form(static_cast<TModel*>(nullptr), fill);
          if (!kNarrow<TChar> && fill > 0xFFFF) form.reset();
          if (!form) break;
          const bool inCodepoints = kNarrow<TChar> && width.inCodeUnits == 0;
          if (!inCodepoints && form->size() > 1) break;
          const std::int64_t current = inCodepoints ? Codepoints(m) : size;
          if (width.value <= current) break;
          TModel run;
          for (std::int64_t i = 0; i < width.value - current; ++i) run += *form;
          m = atFront ? run + m : m + run;
          break;
        }
        case 4: {  // Overwrite (text)
          TPosition p = Position(data, size + 2);
          s.Overwrite(p, pointer);
          std::int64_t at = p.value < 0 ? 0 : p.value;
          if (kNarrow<TChar> && p.inCodeUnits == 0 && at != TPosition::kEnd) at = Units(m, 0, at);
          if (at < size) m = m.substr(0, static_cast<std::size_t>(at)) + terminated;
          break;
        }
        case 5: {  // Fill (text, length, count)
          const std::int64_t count = Number(data, 6);
          const TPosition p = Position(data, size + 2);
          if (count == TPosition::kEnd && length > 0) break;  // refused by the allocator
          s.Fill(pointer, length, count, p);
          const std::int64_t at = Offset(m, p);
          if (!text.empty() && text[0] != 0 && at >= 0 && count > 0) {
            TModel out = m.substr(0, static_cast<std::size_t>(at));
            for (std::int64_t i = 0; i < count && !counted.empty(); ++i) out += counted;
            m = out;
          }
          break;
        }
        case 6: {  // Fill (codepoint)
          const char32_t c = Codepoint(data);
          const std::int64_t count = Number(data, 6);
          const TPosition p = Position(data, size + 2);
          if (count == TPosition::kEnd) break;
          s.Fill(c, count, p);
          auto form = Form(static_cast<TModel*>(nullptr), c);
          if (c == 0 || (!kNarrow<TChar> && c > 0xFFFF)) form.reset();
          const std::int64_t at = Offset(m, p);
          if (form && at >= 0 && count > 0) {
            TModel out = m.substr(0, static_cast<std::size_t>(at));
            for (std::int64_t i = 0; i < count; ++i) out += *form;
            m = out;
          }
          break;
        }
        case 7: {  // ReplaceRange (text, length)
          const TPosition start = Position(data, size + 2);
          const std::int64_t count = Number(data, size + 2);
          s.ReplaceRange(start, count, pointer, length);
          const std::int64_t at = Offset(m, start);
          if (!text.empty() && text[0] != 0 && length >= 1 && at >= 0) {
            std::int64_t c = count < 0 ? 0 : count;
            if (kNarrow<TChar> && start.inCodeUnits == 0 && c != TPosition::kEnd) {
              c = Units(m, static_cast<std::size_t>(at), c);
            }
            if (c > size - at) c = size - at;
            m.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(c), counted);
          }
          break;
        }
        case 8: {  // Delete
          const TPosition start = Position(data, size + 2);
          const std::int64_t count = Number(data, size + 2);
          s.Delete(start, count);
          std::int64_t st = start.value;
          std::int64_t c = count;
          if (c < 0) break;
          if (st < 0) {
            c += st;
            st = 0;
          }
          if (c <= 0) break;
          const bool cp = kNarrow<TChar> && start.inCodeUnits == 0;
          if (cp && st != TPosition::kEnd) st = Units(m, 0, st);
          if (st >= size) break;
          if (cp && c != TPosition::kEnd) c = Units(m, static_cast<std::size_t>(st), c);
          if (c > size - st) c = size - st;
          m.erase(static_cast<std::size_t>(st), static_cast<std::size_t>(c));
          break;
        }
        case 9: {  // AssignMid, from itself or from a copy
          const TPosition start = Position(data, size + 2);
          const bool self = data.ConsumeBool();
          const S source(s);
          s.AssignMid(self ? s : source, start);
          std::int64_t at = start.value;
          const bool cp = kNarrow<TChar> && start.inCodeUnits == 0;
          const std::int64_t units = cp ? Codepoints(m) : size;
          if (at <= 0) {
            at = 0;
          } else if (at > units) {
            at = -1;
          } else if (cp) {
            at = Units(m, 0, at);
          }
          if (at < 0) {
            m.clear();
          } else if (self || !S::kLight) {
            // The tail by its length: zero units inside are data.
            m = m.substr(static_cast<std::size_t>(at));
          } else {
            // A light target borrows the tail, to its first zero unit.
            m = UpToZero(m.substr(static_cast<std::size_t>(at)));
          }
          if (!self && S::kLight) {
            // A light target borrows the copy's text: a write gives it its own
            // block before the copy goes.
            s.Append(TChar('x'));
            m.push_back(TChar('x'));
          }
          break;
        }
      }
    } catch (const std::bad_alloc&) {
      // Refused by the allocator: nothing changed.
    }
    Check(s, m);
    if (other) Check(*other, otherModel);
    FUZZ_CHECK(borrowed == initial);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  switch (data.ConsumeIntegralInRange(0, 5)) {
    case 0:
      Run<char, TUniqueStorage>(data);
      break;
    case 1:
      Run<char, TSharedStorage>(data);
      break;
    case 2:
      Run<char, TLightStorage>(data);
      break;
    case 3:
      Run<char16_t, TUniqueStorage>(data);
      break;
    case 4:
      Run<char16_t, TSharedStorage>(data);
      break;
    default:
      Run<char16_t, TLightStorage>(data);
      break;
  }
  return 0;
}
