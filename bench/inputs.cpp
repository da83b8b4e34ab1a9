// The generated inputs and the allocation count of the benchmark binary.
#include <unicode/uchar.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace icbench {
namespace {

#if defined(__GLIBC__)
// The heap keeps what one repetition frees for the next. By default glibc
// gives the top of its heap back to the kernel, and maps large blocks of its
// own, by thresholds that move with what the process did before; a case whose
// peak crosses them then times the kernel's page faults of mapping the same
// memory again on every repetition, or not, depending on the cases that ran
// before it. Fixed thresholds above every case's peak keep each case's memory
// warm, for both sides of every pair alike.
[[maybe_unused]] const bool kHeapKept = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  return true;
}();
#endif

// A small fixed-seed generator (xorshift64*), so every run sees the same text.
class TRandom {
 public:
  std::uint32_t Next() {
    m_State ^= m_State >> 12;
    m_State ^= m_State << 25;
    m_State ^= m_State >> 27;
    return static_cast<std::uint32_t>((m_State * 0x2545F4914F6CDD1DULL) >> 32);
  }
  // A value in [0, n).
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint64_t m_State = 0x9E3779B97F4A7C15ULL;
};

const char* const kEnglishWords[] = {
    "the",     "string", "library", "resource", "window", "file",  "open",   "cannot",
    "value",   "index",  "module",  "text",     "search", "table", "number", "format",
    "message", "error",  "of",      "and",      "to",     "in",    "is",     "with",
    "server",  "key",    "load",    "unload",   "chain",  "host",  "name",   "count"};

const char* const kSpanishWords[] = {
    "el",       "archivo",     "no",     "se",       "puede",         "abrir", "línea",
    "canción",  "año",         "niño",   "pingüino", "también",       "así",   "módulo",
    "búsqueda", "tabla",       "número", "versión",  "configuración", "está",  "después",
    "más",      "información", "señal",  "acción",   "pequeño",       "según", "qué",
    "de",       "la",          "y",      "en"};

// Cyrillic words (their case pairs are one-to-one in every mapping).
const char* const kCyrillicWords[] = {"строка", "файл", "окно", "Москва", "текст", "поиск"};

void AppendUTF8(std::u32string& out, const char* text) {
  // The word lists are valid UTF-8 literals; decode them once.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    char32_t c = *p;
    int more = 0;
    if (c >= 0xF0) {
      c &= 0x07;
      more = 3;
    } else if (c >= 0xE0) {
      c &= 0x0F;
      more = 2;
    } else if (c >= 0xC0) {
      c &= 0x1F;
      more = 1;
    }
    ++p;
    for (; more > 0; --more, ++p) c = (c << 6) | (*p & 0x3F);
    out.push_back(c);
  }
}

void AppendWord(std::u32string& out, const char* word, bool capital) {
  const std::size_t start = out.size();
  AppendUTF8(out, word);
  if (capital && start < out.size()) out[start] = static_cast<char32_t>(u_toupper(out[start]));
}

// Words in sentences: a capital after each full stop, commas, line breaks.
template <std::size_t N>
void AppendSentence(std::u32string& out, TRandom& random, const char* const (&words)[N],
                    bool spanishMarks) {
  const bool question = spanishMarks && random.Below(6) == 0;
  if (question) out.push_back(U'¿');
  const std::uint32_t length = 4 + random.Below(10);
  for (std::uint32_t i = 0; i < length; ++i) {
    if (i > 0) out.push_back(random.Below(8) == 0 ? U',' : U' ');
    if (out.back() == U',') out.push_back(U' ');
    AppendWord(out, words[random.Below(N)], i == 0);
  }
  out.push_back(question ? U'?' : U'.');
  out.push_back(random.Below(5) == 0 ? U'\n' : U' ');
}

// CJK ideographs and kana in runs, emoji, and Latin and Cyrillic words between.
void AppendMixedRun(std::u32string& out, TRandom& random) {
  switch (random.Below(5)) {
    case 0:
    case 1:
      for (std::uint32_t n = 2 + random.Below(12); n > 0; --n) {
        out.push_back(0x4E00 + random.Below(0x5200));  // CJK Unified Ideographs
      }
      break;
    case 2:
      for (std::uint32_t n = 2 + random.Below(8); n > 0; --n) {
        out.push_back(0x3041 + random.Below(0x56));  // hiragana
      }
      break;
    case 3:
      for (std::uint32_t n = 1 + random.Below(3); n > 0; --n) {
        out.push_back(0x1F600 + random.Below(0x50));  // emoticons, 4 bytes
      }
      break;
    default:
      if (random.Below(2) == 0) {
        AppendWord(out, kEnglishWords[random.Below(std::size(kEnglishWords))], true);
      } else {
        AppendWord(out, kCyrillicWords[random.Below(std::size(kCyrillicWords))],
                   random.Below(2) == 0);
      }
      break;
  }
  out.push_back(random.Below(4) == 0 ? U'\u3002' : U' ');
}

int UTF8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The codepoints of `kind` whose UTF-8 form fits in `bytes`, each kind from its
// own fixed seed.
std::u32string Generate(TTextKind kind, std::int64_t bytes) {
  TRandom random;
  std::u32string text;
  std::int64_t size = 0;
  while (size < bytes) {
    std::u32string piece;
    switch (kind) {
      case TTextKind::Ascii:
        AppendSentence(piece, random, kEnglishWords, false);
        break;
      case TTextKind::Spanish:
        AppendSentence(piece, random, kSpanishWords, true);
        break;
      case TTextKind::Mixed:
        AppendMixedRun(piece, random);
        break;
    }
    for (char32_t c : piece) {
      if (size + UTF8Length(c) > bytes) return text;
      size += UTF8Length(c);
      text.push_back(c);
    }
  }
  return text;
}

std::string ToUTF8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string ToUTF16(const std::u32string& text) {
  std::u16string out;
  for (char32_t c : text) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

struct TGenerated {
  std::u32string codepoints;
  std::string utf8;
  std::u16string utf16;
  std::string upper;
};

const TGenerated& Generated(TTextKind kind, std::int64_t bytes) {
  // Built before the timed loops, on the main thread.
  static std::map<std::pair<TTextKind, std::int64_t>, TGenerated> cache;
  auto [it, fresh] = cache.try_emplace({kind, bytes});
  if (fresh) {
    TGenerated& g = it->second;
    g.codepoints = Generate(kind, bytes);
    g.utf8 = ToUTF8(g.codepoints);
    g.utf16 = ToUTF16(g.codepoints);
    std::u32string upper = g.codepoints;
    for (char32_t& c : upper) c = static_cast<char32_t>(u_toupper(c));
    g.upper = ToUTF8(upper);
  }
  return it->second;
}

thread_local std::int64_t t_allocations = 0;

}  // namespace

std::string KindName(TTextKind kind) {
  switch (kind) {
    case TTextKind::Ascii:
      return "ascii";
    case TTextKind::Spanish:
      return "spanish";
    case TTextKind::Mixed:
      break;
  }
  return "mixed";
}

const std::string& Text(TTextKind kind, std::int64_t bytes) {
  return Generated(kind, bytes).utf8;
}

const std::u16string& WideText(TTextKind kind, std::int64_t bytes) {
  return Generated(kind, bytes).utf16;
}

const std::string& UpperText(TTextKind kind, std::int64_t bytes) {
  return Generated(kind, bytes).upper;
}

std::int64_t AllocationCount() {
  return t_allocations;
}

}  // namespace icbench

// Counting allocator: every form of operator new that the binary's code calls
// ends here, so a case can report allocations per element. It adds one
// thread-local increment to each allocation, on both sides of a pair alike.
void* operator new(std::size_t size) {
  ++icbench::t_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
