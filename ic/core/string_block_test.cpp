#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(StringBlockTest);

TYPED_TEST(StringBlockTest, EmptyStringSitsOnNullDataWithoutAllocating) {
  TAllocationScope allocations;
  {
    TypeParam s;
    EXPECT_TRUE(s._IsNullData());
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.Length(), 0);
    // The stored length is 0 and not uncounted, because the shared empty block has a header of
    // zeros.
    EXPECT_EQ(s._GetStoredLength(), 0);
    EXPECT_EQ(s.c_str()[0], 0);
  }
  EXPECT_EQ(allocations.NewArrays(), 0);
  EXPECT_EQ(allocations.DeleteArrays(), 0);
}

// A fresh block of capacity 4, text "ab", zero, "cd", terminator, length
// uncounted: the length query stops at the first zero and stores what it found.
TYPED_TEST(StringBlockTest, UncountedLengthIsCountedToFirstZeroAndStored) {
  using TChar = typename TypeParam::TCharType;
  TypeParam s;
  s._AllocateStorage(5);
  const TChar text[] = {'a', 'b', 0, 'c', 'd', 0};
  std::memcpy(TStringProbe<TypeParam>::Data(s), text, sizeof text);
  EXPECT_EQ(s._GetStoredLength(), -1);
  EXPECT_EQ(s.GetLength(), 2);
  EXPECT_EQ(s._GetStoredLength(), 2);
  EXPECT_EQ(s.GetCapacity(), 5);
}

TYPED_TEST(StringBlockTest, AllocationFreedOnceByDestructor) {
  TAllocationScope allocations;
  {
    TypeParam s;
    s._AllocateStorage(16);
    // A fresh block is uncounted, and counting it would read characters that were never written.
    s._SetLength(std::int64_t{0});
    EXPECT_FALSE(s._IsNullData());
    EXPECT_EQ(TStringHeader::PolicyWord(s.c_str()), 0);
  }
  EXPECT_EQ(allocations.NewArrays(), 1);
  EXPECT_EQ(allocations.DeleteArrays(), 1);
}

TEST(StringBlock, HeaderFormsByCapacity) {
  // Header bytes in front of the text: 10 up to 0x7FFFFFFF, 18 beyond.
  EXPECT_EQ(TStringHeader::HeaderBytesFor(0), 10);
  EXPECT_EQ(TStringHeader::HeaderBytesFor(0x7FFFFFFF), 10);
  EXPECT_EQ(TStringHeader::HeaderBytesFor(0x80000000LL), 18);
  // The same sizes in two-byte units: 10 / 2 = 5 and 18 / 2 = 9.
  EXPECT_EQ(ICStringW::_GetHeaderUnits(false), 5);
  EXPECT_EQ(ICStringW::_GetHeaderUnits(true), 9);
}

// Long-form headers, written into a plain buffer: capacity and lengths read
// back exactly, length 0 is two zero halves, and the uncounted mark is kept.
TEST(StringBlock, LongHeaderRoundTrips) {
  // Room for the 18 header bytes and a little more. The capacity below is just a number in the
  // header, as no character is touched.
  alignas(8) unsigned char block[32] = {};
  unsigned char* chars = block + TStringHeader::kLongBytes;
  // The capacity is stored negated, as 0xFFFFFFFF80000000. Its high half reads as -1, and that
  // negative capacity field is what marks the long form.
  TStringHeader::Initialize(chars, 0x80000000LL);
  EXPECT_TRUE(TStringHeader::IsLong(chars));
  EXPECT_EQ(TStringHeader::Capacity(chars), 0x80000000LL);
  EXPECT_EQ(TStringHeader::StoredLength(chars), -1);

  // Length 1 is stored as high half -1 and low half 0xFFFFFFFF, and 0x123456789 as -2 and
  // 0xDCBA9877, so a mistake in joining the halves shows up.
  for (const std::int64_t length : {std::int64_t{1}, std::int64_t{0x7FFFFFFF},
                                    std::int64_t{0x80000000LL}, std::int64_t{0x123456789LL}}) {
    TStringHeader::StoreLength(chars, length);
    EXPECT_EQ(TStringHeader::StoredLength(chars), length);
  }
  // Zero negated is still zero, so the high half is not negative and StoredLength returns it
  // without reading the low half.
  TStringHeader::StoreLength(chars, 0);
  EXPECT_EQ(TStringHeader::StoredLength(chars), 0);
  std::uint32_t low;
  std::int32_t high;
  std::memcpy(&low, chars - TStringHeader::kLengthLowAt, 4);
  std::memcpy(&high, chars - TStringHeader::kLengthAt, 4);
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(high, 0);
  TStringHeader::MarkUncounted(chars);
  EXPECT_EQ(TStringHeader::StoredLength(chars), -1);
}

TEST(StringBlock, AllocatesLongHeaderAboveShortRange) {
  ICStringA s;
  try {
    s._AllocateStorage(0x80000000LL);
  } catch (const std::bad_alloc&) {
    GTEST_SKIP() << "no room for a 2 GiB block here";
  }
  EXPECT_TRUE(s._IsLongHeader());
  EXPECT_EQ(s.GetCapacity(), 0x80000000LL);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(s.c_str()) -
                reinterpret_cast<const unsigned char*>(s._GetBlockStart()),
            18);
  s._SetLength(std::int64_t{0});
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(StringBlock, ShortHeaderQueries) {
  ICStringA s;
  s._AllocateStorage(0x7FFFFFFF / 1024);
  EXPECT_FALSE(s._IsLongHeader());
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(s.c_str()) -
                reinterpret_cast<const unsigned char*>(s._GetBlockStart()),
            10);
  EXPECT_EQ(*s._GetCapacityWord(), 0x7FFFFFFF / 1024);
  *s._GetFlagsWord() = 7;
  EXPECT_EQ(TStringHeader::PolicyWord(s.c_str()), 7);
  // Put back to 0 before the destructor runs, because the release goes by this word.
  s._ClearPolicyWord();
  EXPECT_EQ(*s._GetFlagsWord(), 0);
}

TEST(StringBlock, AllocationFailureLeavesStringUnchanged) {
  ICStringW s;
  // INT64_MAX units plus header and terminator do not fit a signed 64-bit byte count. The request
  // has to end in bad_alloc and not wrap round to a small block.
  EXPECT_THROW(s._AllocateStorage(INT64_MAX), std::bad_alloc);
  EXPECT_TRUE(s._IsNullData());
  ICStringA a;
  EXPECT_THROW(a._AllocateStorage(INT64_MAX), std::bad_alloc);
  EXPECT_TRUE(a._IsNullData());
}

TEST(StringBlock, LightBorrowedLengthIsCachedInTheObject) {
  using TLight = ICString<char, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  static const char kText[] = "abc";
  TAllocationScope allocations;
  {
    TLight s;
    // The length -1 means uncounted. The borrowed array has no header in front of it, so the count
    // can only be kept in the string object.
    TProbe::Borrow(s, kText, -1);
    EXPECT_EQ(s._GetStoredLength(), -1);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(TProbe::CachedLength(s), 3);
    EXPECT_EQ(s._GetStoredLength(), 3);
  }
  EXPECT_EQ(allocations.DeleteArrays(), 0);  // borrowed text is never freed
}

TEST(StringBlock, FreeStorageOfPlainStringReturnsToNullData) {
  TAllocationScope allocations;
  ICStringA s;
  s._AllocateStorage(8);
  s._FreeStorage();
  EXPECT_TRUE(s._IsNullData());
  s._FreeStorage();  // already empty: nothing
  EXPECT_EQ(allocations.NewArrays(), 1);
  EXPECT_EQ(allocations.DeleteArrays(), 1);
}

template <class TChar>
void ExpectFreeStorageReturnsInlineToItsBuffer() {
  TAllocationScope allocations;
  ICStringInline<TChar, 16> s;
  TChar* const buffer = Probe(s).GetInlineBuffer();
  ASSERT_EQ(s.c_str(), buffer);
  EXPECT_EQ(TStringHeader::PolicyWord(buffer), 3);
  EXPECT_EQ(TStringHeader::Capacity(buffer), 16);
  EXPECT_EQ(s.GetLength(), 0);

  // Only empties the buffer while the object is on it.
  buffer[0] = 'x';
  buffer[1] = 0;
  TStringHeader::StoreLength(buffer, 1);
  s._FreeStorage();
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(buffer[0], 0);

  // On a heap block of the object (policy word 1): frees it and goes back.
  auto& base = static_cast<ICString<TChar, TUniqueStorage>&>(s);
  base._AllocateStorage(40);
  *base._GetFlagsWord() = 1;
  base._SetLength(std::int64_t{0});
  s._FreeStorage();
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(allocations.NewArrays(), 1);
  EXPECT_EQ(allocations.DeleteArrays(), 1);
}

TEST(StringBlock, FreeStorageReturnsInlineObjectToItsBuffer) {
  ExpectFreeStorageReturnsInlineToItsBuffer<char>();
  ExpectFreeStorageReturnsInlineToItsBuffer<char16_t>();
}

TEST(StringBlock, InlineBufferIsFoundWithoutKnowingItsSize) {
  ICStringInline<char16_t, 3> small;
  ICStringInline<char16_t, 100> large;
  EXPECT_EQ(ICStringInlineLayout::Buffer<char16_t>(&small), Probe(small).GetInlineBuffer());
  EXPECT_EQ(ICStringInlineLayout::Buffer<char16_t>(&large), Probe(large).GetInlineBuffer());
  EXPECT_TRUE(small._IsNotOwned());
}

TEST(StringBlock, ReleaseRules) {
  TAllocationScope allocations;
  {
    ICStringInline<char, 8> s;  // policy word 3: the buffer is not freed
  }
  EXPECT_EQ(allocations.DeleteArrays(), 0);

  // A shared block with two further owners: releasing one leaves one.
  using TShared = ICString<char16_t, TSharedStorage>;
  using TProbe = TStringProbe<TShared>;
  // Kept outside the scopes below, because the block outlives the first two strings that hold it.
  char16_t* data = nullptr;
  {
    TShared owner;
    owner._AllocateStorage(4);
    owner._SetLength(std::int64_t{0});
    *owner._GetFlagsWord() = 2;
    data = TProbe::Data(owner);
  }
  // The word counts the owners besides this one: the destructor found 2, lowered it to 1 and kept
  // the block.
  EXPECT_EQ(TStringHeader::PolicyWord(data), 1);
  EXPECT_EQ(allocations.DeleteArrays(), 0);
  {
    TShared second;
    // Takes over the pointer without raising the count, standing in for an owner already counted.
    // The pointer it replaces is the shared empty block, so nothing is lost.
    TProbe::Data(second) = data;
  }
  EXPECT_EQ(TStringHeader::PolicyWord(data), 0);
  {
    TShared last;
    TProbe::Data(last) = data;
  }
  // The last owner found 0 and freed the block. Its header must not be read any more, so only the
  // count of frees is checked.
  EXPECT_EQ(allocations.DeleteArrays(), 1);
}

TEST(StringBlock, EmptyStringsPointAtNullData) {
  // Compares addresses, not contents, since the empty block is recognised by its address. Both
  // policies use the one block of their character type.
  EXPECT_EQ(ICStringA::EmptyString.c_str(), TNullData<char>::Block.Chars);
  EXPECT_EQ((ICString<char, TSharedStorage>::EmptyString.c_str()), TNullData<char>::Block.Chars);
  EXPECT_EQ(ICStringW::EmptyString.c_str(), TNullData<char16_t>::Block.Chars);
  EXPECT_EQ((ICString<char16_t, TSharedStorage>::EmptyString.c_str()),
            TNullData<char16_t>::Block.Chars);
  EXPECT_EQ(ICStringA::EmptyString.GetLength(), 0);
}

}  // namespace
