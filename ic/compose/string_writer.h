// ICStringWriter: appends a run of items to one string without recounting it.
//
// The writer keeps its own write position, so a long sequence of small
// appends never measures the target again. Growth is amortised (twice the
// needed size, at least 1024 code units) or, with a growth step, exact (the
// needed size plus the step). After every write the target is complete: a
// terminator stands at the position and its stored length is marked
// uncounted, so the next GetLength counts it.
//
//   ICStringA text;
//   ICStringWriter<char, TUniqueStorage> writer(text, 0);
//   writer << "key=" << value << ';';
//
// Two passes allocate exactly once: the first NextPass turns writing off, so
// the items only advance the position; the second makes the target ready for
// the measured end and starts again at the start:
//
//   while (writer.NextPass()) writer << a << b << c;
//
// (Both examples are compiled and run in ic/compose/header_examples_test.cpp.)
//
// Traps:
//   - The writer does not own its target. The target must outlive it and
//     change only through it while it is in use.
//   - An item that lies in the target's own block is read as it was before
//     the write, but the writing pass writes over text that the measuring pass
//     counted: do not pass the target's own text to a two-pass run.
//   - A zero unit among the items (the char 0 or codepoint 0) is written like
//     any unit; the target's counted length then ends there.
#pragma once

#include <cstdint>
#include <limits>

#include "ic/core/position.h"
#include "ic/core/string.h"

template <class TChar, class TStorage>
class ICStringWriter {
 public:
  using TTarget = ICString<TChar, TStorage>;

  // The target string (not owned).
  TTarget* Target;
  // The target's length in code units when the writer was made; the writing
  // pass starts again here.
  std::int64_t Start;
  // The index in code units where the next item goes; in the measuring pass
  // the running end of the text that would be written.
  std::int64_t Position;
  // 0: amortised growth; above 0: grow to the need plus this many units. A
  // negative step counts as 0.
  std::int64_t GrowStep;
  // False in the measuring pass, where items only advance Position.
  bool Writing;
  // NextPass calls so far (wrapping after 255).
  std::uint8_t Pass;

  // A writer that appends directly after the target's current text (its
  // GetLength; a light target is not made to own a block yet).
  ICStringWriter(TTarget& target, std::int64_t growStep)
      : Target(&target),
        Start(target.GetLength()),
        Position(Start),
        GrowStep(growStep),
        Writing(true),
        Pass(0) {}

  // Drives the two passes: the first call starts measuring (Position keeps
  // counting from where it stands) and returns true; the second makes the
  // target ready for the measured end (growing or unsharing it to exactly
  // that), moves Position back to Start and returns true; every later call
  // returns false and changes nothing else.
  bool NextPass() {
    ++Pass;
    if (Pass == 1) {
      Writing = false;
      return true;
    }
    if (Pass == 2) {
      Writing = true;
      Target->PrepareAppend(Position);
      Position = Start;
      return true;
    }
    return false;
  }

  // ---- Items: operator<< chains, Append does the same and returns nothing ----

  // char targets: `view.length` bytes of the view (a negative length: up to
  // its first zero unit; a null text writes nothing).
  ICStringWriter& operator<<(TTextView<TChar> view) requires(sizeof(TChar) == 1) {
    Append(view.text, view.length);
    return *this;
  }
  // The whole text of a string (its GetLength units, counted when uncounted).
  ICStringWriter& operator<<(const ICString<TChar, TUniqueStorage>& source) {
    Append(source);
    return *this;
  }
  ICStringWriter& operator<<(const ICString<TChar, TSharedStorage>& source) {
    Append(source);
    return *this;
  }
  // One 8-bit unit by its byte value (U+0000-U+00FF in wide targets); 0 is
  // written like any unit.
  ICStringWriter& operator<<(char c) {
    Append(c);
    return *this;
  }
  // A NUL-terminated text; null writes nothing.
  ICStringWriter& operator<<(const TChar* text) {
    Append(text, -1);
    return *this;
  }
  // char targets: the UTF-8 form of a codepoint; a surrogate or a value above
  // 0x10FFFF writes nothing (it measures 3 or 4 by value).
  ICStringWriter& operator<<(char32_t codepoint) requires(sizeof(TChar) == 1) {
    Append(codepoint);
    return *this;
  }
  // Wide targets: one UTF-16 unit as it is.
  ICStringWriter& operator<<(char16_t unit) requires(sizeof(TChar) == 2) {
    Append(unit);
    return *this;
  }

  void Append(const ICString<TChar, TUniqueStorage>& source) {
    if (!Writing) return void(Measure(source.GetLength()));
    if (Target->TryWriteInPlace(source.c_str(), Position, source.GetLength())) return;
    Target->WriteAt(source, Position, GrowStep);
  }
  void Append(const ICString<TChar, TSharedStorage>& source) {
    if (!Writing) return void(Measure(source.GetLength()));
    if (Target->TryWriteInPlace(source.c_str(), Position, source.GetLength())) return;
    Target->WriteAt(source, Position, GrowStep);
  }
  void Append(char c) {
    if (!Writing) return void(Measure(1));
    const TChar unit = static_cast<TChar>(static_cast<unsigned char>(c));
    if (Target->TryWriteInPlace(&unit, Position, 1)) return;
    Target->WriteAt(c, Position, GrowStep);
  }
  // `count` units of `text`; a negative count reads up to the first zero unit;
  // a null text writes nothing (and measures a count of 0 or more).
  void Append(const TChar* text, std::int64_t count) {
    if (!Writing) return void(Measure(ic::detail::MeasureText(text, count)));
    if (Target->TryWriteInPlace(text, Position, ic::detail::MeasureText(text, count))) return;
    Target->WriteAt(text, Position, GrowStep, count);
  }
  void Append(char32_t codepoint) requires(sizeof(TChar) == 1) {
    if (!Writing) return void(Measure(ic::detail::RoomForCodepoint<char>(codepoint)));
    Target->WriteAt(codepoint, Position, GrowStep);
  }
  void Append(char16_t unit) requires(sizeof(TChar) == 2) {
    if (!Writing) return void(Measure(1));
    if (Target->TryWriteInPlace(&unit, Position, 1)) return;
    Target->WriteAt(unit, Position, GrowStep);
  }

 private:
  // The measuring step: Position + n, saturated.
  ICStringWriter& Measure(std::int64_t n) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    Position = n > kMax - Position ? kMax : Position + n;
    return *this;
  }
};
