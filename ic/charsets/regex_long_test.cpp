// Long subjects: patterns that used to end in a false "no match" on texts of
// MiB (a memo too large, a backtrack stack filled by loop passes, a step
// budget spent on back-reference compares) find the match at the end of the
// text. The default run checks them at sizes that take milliseconds; the
// rows at 1-16 MiB are opt-in (they take seconds), with their time and the
// memory the search takes besides the subject:
//
//   ic_charsets_tests --gtest_also_run_disabled_tests --gtest_filter='RegexLong*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ic/charsets/regex_engine.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// One row: a pattern and a subject of about `size` units whose only match
// starts `fromEnd` units before its end (0: the subject's start).
struct TRow {
  const char* name;
  const char* pattern;
  std::string (*make)(std::size_t size);
  std::int64_t fromEnd;
};

// The generators build the text in one block, without a temporary copy, so
// that the memory the child had before its search is the subject's.
std::string Filled(std::size_t size, char unit, const char* tail) {
  std::string text;
  text.reserve(size);
  text.append(size - std::strlen(tail), unit);
  text += tail;
  return text;
}

std::string AsThenC(std::size_t size) {
  return Filled(size, 'a', "c");
}
std::string AsThenB(std::size_t size) {
  return Filled(size, 'a', "b");
}

// "ab" and "cd" in an irregular order, then "e".
std::string Pairs(std::size_t size) {
  std::string text;
  text.reserve(size);
  std::uint32_t state = 1;
  while (text.size() + 3 <= size) {
    state = state * 1103515245u + 12345u;
    text += (state >> 16) & 1 ? "ab" : "cd";
  }
  text += "e";
  return text;
}

// Lower-case words and spaces, then "end".
std::string Words(std::size_t size) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "x"};
  std::string text;
  text.reserve(size);
  std::uint32_t state = 7;
  while (text.size() + 16 <= size) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 16) % 6];
    text += ' ';
  }
  text += "end";
  return text;
}

// Runs of 1 to 200 'a' between spaces, then "aab".
std::string Runs(std::size_t size) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; text.size() + 205 <= size; ++i) {
    text.append(1 + (i * 37) % 200, 'a');
    text += ' ';
  }
  text += "aab";
  return text;
}

const TRow kRows[] = {
    {"alternation loop", "(?:a|a){40}c", AsThenC, 41},
    {"nested counts", "(a{1,100}){1,100}b", AsThenB, 10001},
    {"group loop", "(ab|cd)*e", Pairs, 0},
    {"word loop", "(?:[a-z]+ )*end", Words, 0},
    {"back-reference", "(a+)\\1b", Runs, 3},
};

// Searches row `row` over `text`; the start found, or -1 (or -2: Limit).
std::int64_t FindStart(const TRow& row, const std::string& text) {
  ICRegex<char> regex;
  if (regex.Compile(row.pattern, static_cast<std::int64_t>(std::strlen(row.pattern))) !=
      TRegexStatus::Compiled)
    return -3;
  std::int64_t begin = -1;
  const TRegexStatus status =
      regex.Search(text.data(), static_cast<std::int64_t>(text.size()), begin);
  return status == TRegexStatus::Match ? begin : status == TRegexStatus::Limit ? -2 : -1;
}

std::int64_t Expected(const TRow& row, const std::string& text) {
  return row.fromEnd == 0 ? 0 : static_cast<std::int64_t>(text.size()) - row.fromEnd;
}

// The rows at sizes that fit the default run: 1 MiB, the back-reference at
// 64 KiB. The nested counts are left to the opt-in rows: their search walks
// back 10000 units over a program of 20000 instructions whatever the size
// (half a second in an optimised build).
TEST(RegexLongTest, RowsFindTheMatchAtTheEnd) {
  for (const TRow& row : kRows) {
    if (std::strcmp(row.name, "nested counts") == 0) continue;
    const bool backref = std::strcmp(row.name, "back-reference") == 0;
    const std::size_t size = backref ? (std::size_t{1} << 16) : (std::size_t{1} << 20);
    const std::string text = row.make(size);
    EXPECT_EQ(FindStart(row, text), Expected(row, text)) << row.name;
  }
}

#ifndef _WIN32

// Each row at 1, 4 and 16 MiB in a child process: the start it finds, the
// time, and the peak resident memory above the subject (what the child had
// once the subject was built).
TEST(RegexLongTest, DISABLED_RowsAtMiB) {
  for (const TRow& row : kRows) {
    for (const std::size_t mib : {1, 4, 16}) {
      int channel[2];
      ASSERT_EQ(pipe(channel), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(channel[0]);
        const std::string text = row.make(mib << 20);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        const std::int64_t found = FindStart(row, text);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const std::int64_t result[4] = {
            found, Expected(row, text), static_cast<std::int64_t>(seconds * 1e6),
            static_cast<std::int64_t>(after.ru_maxrss - before.ru_maxrss)};
        if (write(channel[1], result, sizeof result) != static_cast<ssize_t>(sizeof result))
          _exit(2);
        _exit(0);
      }
      close(channel[1]);
      std::int64_t result[4] = {-9, 0, 0, 0};
      const ssize_t got = read(channel[0], result, sizeof result);
      close(channel[0]);
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_EQ(got, static_cast<ssize_t>(sizeof result)) << row.name;
      std::printf("| %s | %zu MiB | %.3f s | %lld KiB |\n", row.name, mib,
                  static_cast<double>(result[2]) / 1e6, static_cast<long long>(result[3]));
      EXPECT_EQ(result[0], result[1]) << row.name << " at " << mib << " MiB";
    }
  }
}

#endif  // _WIN32

}  // namespace
