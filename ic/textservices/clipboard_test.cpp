#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "ic/core/string.h"
#include "ic/platform/platform.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;
namespace platform = ic::platform;

namespace {

// A format no program synthesises from another: absence stays absence.
constexpr std::uint32_t kPrivateFormat = 0x0200;

// The format that the tests expect when a copy or paste names none: it follows the size of the
// string's unit.
template <class TChar>
constexpr std::uint32_t kTextFormat = sizeof(TChar) == 1 ? platform::kClipboardText
                                                         : platform::kClipboardUnicodeText;

// The bytes of the clipboard's block of `format`, or nullopt-like "absent".
struct TClipboardBlock {
  // Set only once the block was found and locked. An absent block and a present one of no bytes
  // both leave Bytes empty.
  bool Present = false;
  std::string Bytes;
};
TClipboardBlock ReadClipboard(std::uint32_t format) {
  TClipboardBlock result;
  if (!platform::ClipboardOpen()) return result;
  // The block stays the clipboard's property: its bytes are copied out before the clipboard
  // closes, and it is not freed here. The whole block is taken, so terminators and padding show up
  // in comparisons.
  if (void* block = platform::ClipboardGetData(format)) {
    const std::uint64_t size = platform::GlobalBlockSize(block);
    const void* data = platform::GlobalBlockLock(block);
    if (data != nullptr) {
      result.Present = true;
      result.Bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
      platform::GlobalBlockUnlock(block);
    }
  }
  platform::ClipboardClose();
  return result;
}

// Puts exactly `bytes` on the clipboard under `format`.
void WriteClipboard(std::uint32_t format, const std::string& bytes) {
  // ASSERT macros need a function returning void. A failure leaves only this helper, and the
  // calling test goes on.
  ASSERT_TRUE(platform::ClipboardOpen());
  ASSERT_TRUE(platform::ClipboardEmpty());
  void* block = platform::GlobalBlockAlloc(bytes.size());
  ASSERT_NE(block, nullptr);
  std::memcpy(platform::GlobalBlockLock(block), bytes.data(), bytes.size());
  platform::GlobalBlockUnlock(block);
  // On success the clipboard takes over the block, so it is not freed here.
  ASSERT_TRUE(platform::ClipboardSetData(format, block));
  platform::ClipboardClose();
}

void EmptyClipboard() {
  ASSERT_TRUE(platform::ClipboardOpen());
  ASSERT_TRUE(platform::ClipboardEmpty());
  platform::ClipboardClose();
}

// The units of `text` as the bytes they occupy in memory.
template <class TChar>
std::string RawBytes(const std::basic_string<TChar>& text) {
  // Works on memory, not characters: "abc" with its terminator gives 4 bytes for char and 8 for
  // char16_t.
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(TChar));
}

// The bytes of a global block, which the test frees.
std::string TakeBlock(void* block) {
  // The bytes are copied while the block is locked. The block is freed afterwards, so the caller's
  // pointer is dead on return.
  std::string bytes(static_cast<const char*>(platform::GlobalBlockLock(block)),
                    static_cast<std::size_t>(platform::GlobalBlockSize(block)));
  platform::GlobalBlockUnlock(block);
  platform::GlobalBlockFree(block);
  return bytes;
}

template <class TString>
class ClipboardCopyTest : public ::testing::Test {
 protected:
  using TChar = typename TString::TCharType;
  // A run of zero units, used as terminator and as padding in the expected blocks.
  static std::basic_string<TChar> Z(std::size_t n) { return std::basic_string<TChar>(n, TChar(0)); }
};
TYPED_TEST_SUITE(ClipboardCopyTest, ic::testing::TAllStringTypes);

// Block sizes and contents of the copies, in units, for "abc" and "".
TYPED_TEST(ClipboardCopyTest, BlocksHoldTheCountedUnits) {
  using TChar = typename TypeParam::TCharType;
  TypeParam abc;
  SetText(abc, U<TypeParam>("abc"));
  const TypeParam empty;
  const std::basic_string<TChar> text = U<TypeParam>("abc");

  ASSERT_TRUE(abc.CopyToClipboard());
  EXPECT_EQ(ReadClipboard(kTextFormat<TChar>).Bytes, RawBytes(text + this->Z(1)));
  // An empty string still puts a block of one unit, its terminator, on the clipboard.
  ASSERT_TRUE(empty.CopyToClipboard());
  EXPECT_EQ(ReadClipboard(kTextFormat<TChar>).Bytes, RawBytes(this->Z(1)));
  ASSERT_TRUE(abc.CopyToClipboard(kPrivateFormat));
  EXPECT_EQ(ReadClipboard(kPrivateFormat).Bytes, RawBytes(text + this->Z(1)));

  struct TRow {
    std::uint64_t count;
    std::basic_string<TChar> expected;
  };
  const TRow rows[] = {
      {0, text + this->Z(1)},  // 0: length + 1
      {2, text.substr(0, 2)},  // a prefix, no terminator
      {4, text + this->Z(1)},  // exactly length + 1
      {7, text + this->Z(4)},  // beyond: the text, then zeros
  };
  // Each count goes through both routes, a bare global block and the clipboard, and has to give
  // the same bytes. For "abc", count 7 is three units of text and four zeros.
  for (const TRow& row : rows) {
    // The caller owns the returned block; TakeBlock below frees it.
    void* block = abc.CopyToGlobalMemory(row.count);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(TakeBlock(block), RawBytes(row.expected)) << row.count;

    ASSERT_TRUE(platform::ClipboardOpen());
    // Removes the block of the row before, so the read below can't succeed on old content.
    ASSERT_TRUE(platform::ClipboardEmpty());
    EXPECT_TRUE(abc.PutOnClipboard(kPrivateFormat, row.count));
    platform::ClipboardClose();
    EXPECT_EQ(ReadClipboard(kPrivateFormat).Bytes, RawBytes(row.expected)) << row.count;
  }
  // A size that overflows is refused, not wrapped.
  EXPECT_EQ(abc.CopyToGlobalMemory(UINT64_MAX), nullptr);
  // This is 2^63. With two-byte units the size in bytes would wrap to 0, and with one-byte units
  // it still fits 64 bits, yet it is refused in both cases.
  EXPECT_EQ(abc.CopyToGlobalMemory(UINT64_MAX / 2 + 1), nullptr);
}

TYPED_TEST(ClipboardCopyTest, CopyReadsBorrowedTextAndZeroUnits) {
  using TChar = typename TypeParam::TCharType;
  TypeParam s;
  // The length decides how much is copied, not the first zero: the block holds 'a', 0, 'b' and a
  // terminator, four units.
  const std::basic_string<TChar> text{TChar('a'), TChar(0), TChar('b')};
  SetText(s, text);
  void* block = s.CopyToGlobalMemory(0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(TakeBlock(block), RawBytes(text + this->Z(1)));
}

TEST(ClipboardCopy, PutNeedsAnOpenClipboard) {
  const ICString<char, TUniqueStorage> s("abc");
  // Unlike CopyToClipboard, this call leaves opening to its caller.
  EXPECT_FALSE(s.PutOnClipboard(platform::kClipboardText, 0));
}

#if !defined(_WIN32)
TEST(ClipboardCopy, ClipboardHeldElsewhereFails) {
  // The test itself plays the other holder: with the clipboard already open, the copy and the
  // paste can't open it. The failed paste must keep the target's old text.
  ASSERT_TRUE(platform::ClipboardOpen());
  const ICString<char, TUniqueStorage> s("abc");
  ICString<char, TUniqueStorage> target("old");
  EXPECT_FALSE(s.CopyToClipboard());
  EXPECT_FALSE(target.PasteFromClipboard());
  platform::ClipboardClose();
  EXPECT_STREQ(target.c_str(), "old");
}
#endif

// ---- Paste and import ----

struct TPasteRow {
  std::uint32_t format;
  std::string block;  // the clipboard block's bytes
  std::u16string expectedWide;
};

TEST(ClipboardPaste, WideBlocks) {
  using TWide = ICString<char16_t, TUniqueStorage>;
  const TPasteRow rows[] = {
      {platform::kClipboardUnicodeText, std::string("a\0b\0c\0\0\0", 8), u"abc"},
      {kPrivateFormat, std::string("a\0\0\0b\0", 6), u"a"},
  };
  for (const TPasteRow& row : rows) {
    WriteClipboard(row.format, row.block);
    TWide s(u"old");
    ASSERT_TRUE(s.PasteFromClipboard(row.format));
    EXPECT_EQ(std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())), row.expectedWide);
    EXPECT_GE(s.GetCapacity(), static_cast<std::int64_t>((row.block.size() + 1) / 2));
  }
}

TEST(ClipboardPaste, OddFinalByteFormsAUnitOfItsOwn) {
  // Through a block directly: the system's clipboard may round text blocks.
  void* block = platform::GlobalBlockAlloc(7);
  ASSERT_NE(block, nullptr);
  std::memcpy(platform::GlobalBlockLock(block), "a\0b\0c\0x", 7);
  platform::GlobalBlockUnlock(block);
  ICString<char16_t, TUniqueStorage> s(u"old");
  const bool imported = s.AssignFromGlobalMemory(block);
  const std::uint64_t size = platform::GlobalBlockSize(block);
  platform::GlobalBlockFree(block);
  ASSERT_TRUE(imported);
  ASSERT_EQ(size, 7u);
  EXPECT_EQ(std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())), u"abcx");
  EXPECT_GE(s.GetCapacity(), 4);
}

TEST(ClipboardPaste, NarrowBlocks) {
  using TNarrow = ICString<char, TUniqueStorage>;
  WriteClipboard(platform::kClipboardText, std::string("ab\0cd", 6));
  TNarrow s("old");
  ASSERT_TRUE(s.PasteFromClipboard());
  EXPECT_EQ(s.GetLength(), 2);
  EXPECT_STREQ(s.c_str(), "ab");
  EXPECT_GE(s.GetCapacity(), 4 * 6 + 4);

  // Import of a block with no zero byte: all of it.
  void* block = platform::GlobalBlockAlloc(3);
  std::memcpy(platform::GlobalBlockLock(block), "xyz", 3);
  platform::GlobalBlockUnlock(block);
  TNarrow imported;
  ASSERT_TRUE(imported.AssignFromGlobalMemory(block));
  EXPECT_EQ(imported.GetLength(), 3);
  EXPECT_STREQ(imported.c_str(), "xyz");
  EXPECT_GE(imported.GetCapacity(), 4 * 3 + 4);
  EXPECT_EQ(TakeBlock(block), "xyz");  // neither freed nor changed
}

TEST(ClipboardPaste, AbsentFormatLeavesTheStringAlone) {
  // Clears whatever earlier tests left behind.
  EmptyClipboard();
  ICString<char16_t, TUniqueStorage> s(u"old");
  const char16_t* block = s.c_str();
  TAllocationScope scope;
  EXPECT_FALSE(s.PasteFromClipboard(kPrivateFormat));
  // Same address: the failed paste neither replaced nor reallocated the buffer.
  EXPECT_EQ(s.c_str(), block);
  EXPECT_EQ(std::u16string(s.c_str()), u"old");
  EXPECT_EQ(scope.NewArrays(), 0);
  EXPECT_FALSE(s.AssignFromGlobalMemory(nullptr));
  EXPECT_EQ(s.c_str(), block);
  // The paste closed the clipboard again.
  ASSERT_TRUE(platform::ClipboardOpen());
  platform::ClipboardClose();
}

TEST(ClipboardPaste, OutOfMemoryStillClosesTheClipboard) {
  // Longer than "old" has room for, so the paste is forced to allocate.
  WriteClipboard(platform::kClipboardText, "a text longer than the old capacity");
  ICString<char, TUniqueStorage> s("old");
  const char* block = s.c_str();
  {
    // Lives only in this inner block, so the checks after it run with normal allocation.
    ic::testing::TFailingAllocation failing(1);
    EXPECT_THROW(s.PasteFromClipboard(), std::bad_alloc);
  }
  // An unchanged address and text mean that the old buffer is given up only after the new one has
  // been obtained.
  EXPECT_EQ(s.c_str(), block);
  EXPECT_STREQ(s.c_str(), "old");
  ASSERT_TRUE(platform::ClipboardOpen());
  platform::ClipboardClose();
}

TEST(ClipboardRoundTrip, WideTextComesBackUnchanged) {
  // One character inside Latin-1 and one outside it, so a detour through a single-byte encoding
  // would be noticed.
  const ICString<char16_t, TSharedStorage> source(u"\u00E9\u20AC");
  ASSERT_TRUE(source.CopyToClipboard());
  ICString<char16_t, TUniqueStorage> pasted;
  ASSERT_TRUE(pasted.PasteFromClipboard());
  EXPECT_EQ(std::u16string(pasted.c_str()), u"\u00E9\u20AC");

  const ICString<char, TLightStorage> utf8("\xC3\xA9\xE2\x82\xAC");
  ASSERT_TRUE(utf8.CopyToClipboard());
  ICString<char, TUniqueStorage> bytes;
  ASSERT_TRUE(bytes.PasteFromClipboard());
  EXPECT_STREQ(bytes.c_str(), "\xC3\xA9\xE2\x82\xAC");  // raw bytes, no code page
}

}  // namespace
