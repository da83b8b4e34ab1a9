#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ic/core/string.h"
#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

IC_STRING_TYPED_TEST_SUITE(MoveTest);

// ---- Shared behaviour ----

TYPED_TEST(MoveTest, MovedTextArrivesWithoutCopyAndSourceEmpties) {
  TypeParam source;
  SetText(source, U<TypeParam>("moved text"));
  const auto* const block = source.c_str();
  TypeParam target;
  SetText(target, U<TypeParam>("old"));
  {
    TAllocationScope allocations;
    target = std::move(source);
    EXPECT_EQ(allocations.NewArrays(), 0);
    EXPECT_EQ(allocations.DeleteArrays(), 1);  // the target's old block
  }
  EXPECT_EQ(target.c_str(), block);
  EXPECT_EQ(Text(target), U<TypeParam>("moved text"));
  EXPECT_TRUE(source._IsNullData());
  EXPECT_EQ(source.GetLength(), 0);

  TypeParam constructed(std::move(target));
  EXPECT_EQ(constructed.c_str(), block);
  EXPECT_TRUE(target._IsNullData());
}

// A string moved onto itself ends empty; its block is freed.
TYPED_TEST(MoveTest, MoveOntoItselfEndsEmpty) {
  TypeParam s;
  SetText(s, U<TypeParam>("self"));
  TAllocationScope allocations;
  auto& same = s;
  s = std::move(same);
  EXPECT_TRUE(s._IsNullData());
  EXPECT_EQ(allocations.DeleteArrays(), 1);
}

TYPED_TEST(MoveTest, SwapExchangesTexts) {
  TypeParam a;
  TypeParam b;
  SetText(a, U<TypeParam>("first"));
  SetText(b, U<TypeParam>("second one"));
  {
    TAllocationScope allocations;
    a.Swap(b);
    EXPECT_EQ(allocations.NewArrays(), 0);
  }
  EXPECT_EQ(Text(a), U<TypeParam>("second one"));
  EXPECT_EQ(Text(b), U<TypeParam>("first"));
  EXPECT_EQ(a.GetLength(), 10);
  a.Swap(a);
  EXPECT_EQ(Text(a), U<TypeParam>("second one"));
}

TYPED_TEST(MoveTest, EndAndCopyToNewBuffer) {
  using TChar = typename TypeParam::TCharType;
  TypeParam empty;
  EXPECT_EQ(empty.GetEnd(), empty.c_str());
  TypeParam s;
  SetText(s, U<TypeParam>("abcd"));
  EXPECT_EQ(s.GetEnd(), s.c_str() + 4);
  TAllocationScope allocations;
  {
    const std::unique_ptr<TChar[]> copy = s.CopyToNewBuffer();
    EXPECT_NE(copy.get(), s.c_str());
    EXPECT_EQ(std::basic_string<TChar>(copy.get(), 5), U<TypeParam>("abcd") + TChar{0});
    const std::unique_ptr<TChar[]> none = empty.CopyToNewBuffer();
    EXPECT_EQ(none[0], 0);
  }
  EXPECT_EQ(allocations.NewArrays(), 2);
  EXPECT_EQ(allocations.DeleteArrays(), 2);
}

// Moves keep working when a container relocates its elements.
TYPED_TEST(MoveTest, StringsSurviveVectorGrowth) {
  std::vector<TypeParam> strings;
  for (int i = 0; i < 20; ++i) {
    strings.emplace_back();
    SetText(strings.back(),
            U<TypeParam>(std::string(static_cast<std::size_t>(i + 1), 'x').c_str()));
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(strings[static_cast<std::size_t>(i)].GetLength(), i + 1);
}

// Growth of a vector moves its strings: every element keeps its block (the
// moves cannot throw, so the vector never falls back to copying) and nothing
// is allocated for the strings themselves.
TYPED_TEST(MoveTest, VectorGrowthMovesInsteadOfCopying) {
  static_assert(std::is_nothrow_move_constructible_v<TypeParam>);
  std::vector<TypeParam> strings;
  std::vector<const typename TypeParam::TCharType*> blocks;
  for (int i = 0; i < 40; ++i) {
    TypeParam s;
    SetText(s, U<TypeParam>("some text"));
    blocks.push_back(s.c_str());
    TAllocationScope allocations;
    strings.push_back(std::move(s));
    // Only the vector's own storage may be allocated, never a string block.
    EXPECT_EQ(allocations.NewArrays(), 0) << i;
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(strings[i].c_str(), blocks[i]) << i;
    EXPECT_EQ(Text(strings[i]), U<TypeParam>("some text"));
  }
}

// ---- Per-policy rules ----

using TNarrowInline = ICStringInline<char, 8>;
using TWideUnique = ICString<char16_t, TUniqueStorage>;
using TWideShared = ICString<char16_t, TSharedStorage>;

TEST(MovePolicies, InlineObjectsCopyInsteadOfTakingOver) {
  // Into an ICStringInline: the text is copied into its buffer, the source
  // keeps its block.
  ICString<char, TUniqueStorage> plain("abc");
  TNarrowInline target;
  target = std::move(plain);
  EXPECT_EQ(target.c_str(), Probe(target).GetInlineBuffer());
  EXPECT_EQ(Text(target), "abc");
  EXPECT_EQ(Text(plain), "abc");
  // Out of one: the same.
  ICString<char, TUniqueStorage> other;
  other = std::move(target);
  EXPECT_EQ(Text(other), "abc");
  EXPECT_EQ(target.c_str(), Probe(target).GetInlineBuffer());
  EXPECT_EQ(Text(target), "abc");
  // Onto itself: unchanged.
  auto& same = static_cast<ICString<char, TUniqueStorage>&>(target);
  target = std::move(same);
  EXPECT_EQ(Text(target), "abc");
  // Swapping with one copies, each object keeping its buffer.
  ICString<char, TUniqueStorage> longer("a text longer than eight");
  target.Swap(longer);
  EXPECT_EQ(Text(target), "a text longer than eight");
  EXPECT_EQ(TStringHeader::PolicyWord(target.c_str()), TNarrowInline::kInlineCapable);
  EXPECT_EQ(Text(longer), "abc");
  EXPECT_EQ(TStringHeader::PolicyWord(longer.c_str()), 0);
  // Moving an ICStringInline object constructs a copy.
  TNarrowInline moved(std::move(target));
  EXPECT_EQ(Text(moved), "a text longer than eight");
  EXPECT_EQ(Text(target), "a text longer than eight");
  // So does the plain move constructor, from an object on its buffer and from
  // one whose text lives in a heap block; the source keeps its text.
  TNarrowInline small;
  small.Assign("abc", 3);
  for (TNarrowInline* source : {&small, &target}) {
    const char* const before = source->c_str();
    ICString<char, TUniqueStorage> plain(std::move(*source));
    EXPECT_EQ(Text(plain), Text(*source));
    EXPECT_NE(plain.c_str(), before);
    EXPECT_EQ(source->c_str(), before);
    EXPECT_EQ(TStringHeader::PolicyWord(plain.c_str()), 0);
  }
}

TEST(MovePolicies, UniqueFromShared) {
  struct TCase {
    const char* what;
    const char16_t* text;
    bool shared;
    bool taken;  // the block changes owner
  };
  const TCase cases[] = {
      {"one owner: taken", u"text", false, true},
      {"shared block: copied", u"text", true, false},
      {"empty text: source kept", u"", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TWideShared source;
    SetText(source, c.text);
    if (source._IsNullData()) source.Assign(char16_t{0});  // a block holding ""
    const TWideShared otherOwner = c.shared ? TWideShared(source) : TWideShared();
    const char16_t* const block = source.c_str();
    TWideUnique target(u"old");
    TAllocationScope allocations;
    target = std::move(source);
    EXPECT_EQ(Text(target), std::u16string(c.text));
    EXPECT_EQ(allocations.DeleteArrays(), 1);  // the target's old block
    if (c.taken) {
      EXPECT_EQ(target.c_str(), block);
      EXPECT_TRUE(source._IsNullData());
      EXPECT_EQ(allocations.NewArrays(), 0);
    } else {
      EXPECT_EQ(source.c_str(), block);
      EXPECT_EQ(Text(source), std::u16string(c.text));
    }
    if (c.text[0] == 0) {
      EXPECT_TRUE(target._IsNullData());
    }
    if (c.shared) {
      EXPECT_EQ(TStringHeader::PolicyWord(block), 1);
    }
  }
}

TEST(MovePolicies, SharedFromUnique) {
  TWideUnique plain(u"plain");
  const char16_t* const block = plain.c_str();
  TWideShared target(u"old");
  const TWideShared otherOwner(target);
  {
    TAllocationScope allocations;
    target = std::move(plain);
    EXPECT_EQ(allocations.NewArrays(), 0);
    EXPECT_EQ(allocations.DeleteArrays(), 0);  // the old block keeps an owner
  }
  EXPECT_EQ(target.c_str(), block);
  EXPECT_EQ(TStringHeader::PolicyWord(block), 0);
  EXPECT_TRUE(plain._IsNullData());
  EXPECT_EQ(Text(otherOwner), u"old");
  EXPECT_EQ(TStringHeader::PolicyWord(otherOwner.c_str()), 0);
  // From an ICStringInline object: copied.
  ICStringInline<char16_t, 4> inlineSource;
  inlineSource.Assign(u"ab", 2);
  target = std::move(inlineSource);
  EXPECT_EQ(Text(target), u"ab");
  EXPECT_EQ(inlineSource.c_str(), Probe(inlineSource).GetInlineBuffer());
}

TEST(MovePolicies, SharedMovedOntoItselfDropsOnlyItsShare) {
  TWideShared s(u"kept by the other owner");
  const TWideShared other(s);
  TAllocationScope allocations;
  auto& same = s;
  s = std::move(same);
  EXPECT_TRUE(s._IsNullData());
  EXPECT_EQ(allocations.DeleteArrays(), 0);
  EXPECT_EQ(TStringHeader::PolicyWord(other.c_str()), 0);
}

TEST(MovePolicies, LightFromUnique) {
  using TLight = ICString<char, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  ICString<char, TUniqueStorage> plain("taken");
  const char* const block = plain.c_str();
  TLight light;
  SetText(light, std::string("owned"));
  {
    TAllocationScope allocations;
    light = std::move(plain);
    EXPECT_EQ(allocations.NewArrays(), 0);
    EXPECT_EQ(allocations.DeleteArrays(), 1);
  }
  EXPECT_EQ(light.c_str(), block);
  EXPECT_TRUE(TProbe::IsHeap(light));
  EXPECT_EQ(light.GetLength(), 5);
  EXPECT_TRUE(plain._IsNullData());
  // A borrowing light string takes the block without freeing anything.
  TLight borrowing("borrowed");
  ICString<char, TUniqueStorage> next("next");
  borrowing = std::move(next);
  EXPECT_TRUE(TProbe::IsHeap(borrowing));
  EXPECT_EQ(Text(borrowing), "next");
  // An ICStringInline object keeps its buffer: the light string gets a copy.
  TNarrowInline inlineSource;
  inlineSource.Assign("inl", 3);
  light = std::move(inlineSource);
  EXPECT_NE(light.c_str(), inlineSource.c_str());
  EXPECT_EQ(Text(light), "inl");
  EXPECT_EQ(Text(inlineSource), "inl");
}

TEST(MovePolicies, LightFromLight) {
  using TLight = ICString<char16_t, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  // Inline source: the target gets its own inline copy; the source is kept.
  TLight inlineSource(u'q');
  TLight target;
  SetText(target, u"owned");
  {
    TAllocationScope allocations;
    target = std::move(inlineSource);
    EXPECT_EQ(allocations.NewArrays(), 0);
    EXPECT_EQ(allocations.DeleteArrays(), 1);
  }
  EXPECT_EQ(target.c_str(), TProbe::InlineBuffer(target));
  EXPECT_EQ(Text(target), u"q");
  EXPECT_EQ(TProbe::CachedLength(target), 1);
  EXPECT_EQ(Text(inlineSource), u"q");
  // Borrowing source: the same text is borrowed.
  const char16_t* text = u"borrowed";
  TLight borrowing(text);
  target = std::move(borrowing);
  EXPECT_EQ(target.c_str(), text);
  EXPECT_FALSE(TProbe::IsHeap(target));
  EXPECT_EQ(borrowing.c_str(), text);
  // Owned source: taken, and the source is left on TNullData, heap flag set.
  TLight owned;
  SetText(owned, u"owned");
  const char16_t* const block = owned.c_str();
  target = std::move(owned);
  EXPECT_EQ(target.c_str(), block);
  EXPECT_TRUE(TProbe::IsHeap(target));
  EXPECT_TRUE(owned._IsNullData());
  EXPECT_TRUE(TProbe::IsHeap(owned));
}

// Move construction of each kind of light text: inline text lands in the new
// object's own buffer (the source keeps its copy), borrowed text stays
// borrowed with its cached length as it was (counted or not, never recounted),
// an owned block changes owner without an allocation.
TEST(MovePolicies, LightMoveConstructionOfEachKind) {
  using TLight = ICString<char, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  TAllocationScope allocations;
  TLight inlineSource('\xE9');  // U+00E9: two bytes in the inline buffer
  TLight inlineTarget(std::move(inlineSource));
  EXPECT_EQ(inlineTarget.c_str(), TProbe::InlineBuffer(inlineTarget));
  EXPECT_EQ(Text(inlineTarget), "\xC3\xA9");
  EXPECT_EQ(TProbe::CachedLength(inlineTarget), 2);
  EXPECT_FALSE(TProbe::IsHeap(inlineTarget));
  EXPECT_EQ(Text(inlineSource), "\xC3\xA9");
  EXPECT_EQ(inlineSource.c_str(), TProbe::InlineBuffer(inlineSource));

  const char* const text = "borrowed";
  TLight uncounted(text);
  TLight uncountedTarget(std::move(uncounted));
  EXPECT_EQ(uncountedTarget.c_str(), text);
  EXPECT_EQ(TProbe::CachedLength(uncountedTarget), -1);
  EXPECT_FALSE(TProbe::IsHeap(uncountedTarget));
  EXPECT_EQ(uncounted.c_str(), text);
  TLight counted(text);
  EXPECT_EQ(counted.GetLength(), 8);
  TLight countedTarget(std::move(counted));
  EXPECT_EQ(countedTarget.c_str(), text);
  EXPECT_EQ(TProbe::CachedLength(countedTarget), 8);
  EXPECT_EQ(allocations.NewArrays(), 0);

  TLight owned;
  SetText(owned, "owned");
  ASSERT_TRUE(TProbe::IsHeap(owned));
  const char* const block = owned.c_str();
  const std::int64_t arrays = allocations.NewArrays();
  TLight ownedTarget(std::move(owned));
  EXPECT_EQ(allocations.NewArrays(), arrays);
  EXPECT_EQ(ownedTarget.c_str(), block);
  EXPECT_TRUE(TProbe::IsHeap(ownedTarget));
  EXPECT_EQ(ownedTarget.GetLength(), 5);
  EXPECT_TRUE(owned._IsNullData());
  EXPECT_TRUE(TProbe::IsHeap(owned));
}

// A vector that relocates light strings of every kind: inline text must end
// up in the new element's own buffer (not the old, freed slot), borrowed text
// keeps its pointer and cached length, owned blocks change owner.
template <class TChar>
void CheckLightKindsSurviveVectorGrowth() {
  using TLight = ICString<TChar, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  const std::basic_string<TChar> borrowed = Units<TChar>("borrowed text");
  std::vector<TLight> strings;
  std::vector<const TChar*> blocks;
  for (int i = 0; i < 60; ++i) {
    switch (i % 3) {
      case 0:
        strings.emplace_back('a');
        blocks.push_back(nullptr);
        break;
      case 1:
        strings.emplace_back(borrowed.c_str());
        if (i % 2 == 0) {
          EXPECT_EQ(strings.back().GetLength(), 13);  // cached
        }
        blocks.push_back(borrowed.c_str());
        break;
      default: {
        TLight owned;
        SetText(owned, Units<TChar>("owned"));
        blocks.push_back(owned.c_str());
        strings.push_back(std::move(owned));
        EXPECT_TRUE(owned._IsNullData());
        EXPECT_TRUE(TProbe::IsHeap(owned));
        break;
      }
    }
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const TLight& s = strings[i];
    switch (i % 3) {
      case 0:
        EXPECT_EQ(s.c_str(), TProbe::InlineBuffer(s)) << i;
        EXPECT_EQ(Text(s), Units<TChar>("a")) << i;
        EXPECT_EQ(TProbe::CachedLength(s), 1) << i;
        break;
      case 1:
        EXPECT_EQ(s.c_str(), blocks[i]) << i;
        EXPECT_FALSE(TProbe::IsHeap(s)) << i;
        EXPECT_EQ(TProbe::CachedLength(s), i % 2 == 0 ? 13 : -1) << i;
        break;
      default:
        EXPECT_EQ(s.c_str(), blocks[i]) << i;
        EXPECT_TRUE(TProbe::IsHeap(s)) << i;
        EXPECT_EQ(Text(s), Units<TChar>("owned")) << i;
        break;
    }
  }
}

TEST(MovePolicies, LightStringsOfEachKindSurviveVectorGrowth) {
  CheckLightKindsSurviveVectorGrowth<char>();
  CheckLightKindsSurviveVectorGrowth<char16_t>();
}

TEST(MovePolicies, LightSwapKeepsEachInlineBufferInItsObject) {
  using TLight = ICString<char, TLightStorage>;
  using TProbe = TStringProbe<TLight>;
  TLight a('a');
  TLight b(static_cast<char>(0xE9));
  a.Swap(b);
  EXPECT_EQ(a.c_str(), TProbe::InlineBuffer(a));
  EXPECT_EQ(b.c_str(), TProbe::InlineBuffer(b));
  EXPECT_EQ(Text(a), "\xC3\xA9");
  EXPECT_EQ(Text(b), "a");
  EXPECT_EQ(TProbe::CachedLength(a), 2);
  // With a borrowing string.
  const char* text = "borrowed";
  TLight c(text);
  a.Swap(c);
  EXPECT_EQ(a.c_str(), text);
  EXPECT_EQ(c.c_str(), TProbe::InlineBuffer(c));
  EXPECT_EQ(Text(c), "\xC3\xA9");
}

TEST(MovePolicies, LightSwapWithAStringBorrowingTheOthersInlineText) {
  // The inline buffers exchange their contents, so text borrowed from one of
  // them is found in the other afterwards; each string still reads the text
  // the other held.
  using TLight = ICString<char, TLightStorage>;
  TLight owner('x');
  TLight borrower(owner.c_str());
  borrower.Swap(owner);
  EXPECT_EQ(Text(borrower), "x");
  EXPECT_EQ(Text(owner), "x");

  TLight wide(static_cast<char>(0xE9));  // C3 A9 inline
  TLight tail(wide.c_str() + 1);         // borrows the A9
  wide.Swap(tail);
  EXPECT_EQ(Text(wide), "\xA9");
  EXPECT_EQ(Text(tail), "\xC3\xA9");
}

TEST(MovePolicies, PlainSwapExchangesPointers) {
  TWideUnique a(u"one");
  TWideUnique b(u"two!");
  const char16_t* const blockA = a.c_str();
  const char16_t* const blockB = b.c_str();
  a.Swap(b);
  EXPECT_EQ(a.c_str(), blockB);
  EXPECT_EQ(b.c_str(), blockA);
}

// ---- Equality, clone and views ----

TEST(MoveAccessors, EqualityComparesLengthsThenUnitsUpToAZero) {
  using TNarrow = ICString<char, TUniqueStorage>;
  struct TCase {
    TNarrow a;
    TNarrow b;
    bool equal;
  };
  TCase cases[] = {
      {TNarrow("abc"), TNarrow("abc"), true},
      {TNarrow("abc"), TNarrow("abd"), false},
      {TNarrow("abc"), TNarrow("ab"), false},
      {TNarrow(), TNarrow(), true},
      {TNarrow(), TNarrow('\0'), true},
      // Equal lengths that differ only after a zero unit at index 1.
      {TNarrow("a\0x", 3), TNarrow("a\0y", 3), true},
      {TNarrow("a\0x", 3), TNarrow("b\0x", 3), false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << Text(c.a) << " / " << Text(c.b);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
  EXPECT_TRUE(TWideUnique(u"wide") == TWideUnique(u"wide"));
  EXPECT_FALSE(TWideUnique(u"wide") == TWideUnique(u"wider"));
}

TEST(MoveAccessors, CloneAndView) {
  const TWideUnique s(u"clone me");
  const std::unique_ptr<TWideUnique> clone = s.Clone();
  EXPECT_NE(clone->c_str(), s.c_str());
  EXPECT_EQ(Text(*clone), u"clone me");
  EXPECT_TRUE(TWideUnique().Clone()->_IsNullData());
  // A zero first unit is data: the clone keeps both units.
  const std::unique_ptr<TWideUnique> zeroFirst = TWideUnique(u"\0x", 2).Clone();
  EXPECT_EQ(zeroFirst->GetLength(), 2);
  EXPECT_EQ(std::u16string(zeroFirst->c_str(), 2), std::u16string(u"\0x", 2));

  const ICString<char, TLightStorage> light("view");
  const TTextView<char> view = light.GetView();
  EXPECT_EQ(view.text, light.c_str());
  EXPECT_EQ(view.length, 4);
}

TEST(MoveAccessors, PassThroughAndAdvanceBy) {
  const char text[] = "x";
  EXPECT_EQ((ICString<char, TUniqueStorage>::_PassThrough(text)), text);
  std::uint64_t word = 10;
  EXPECT_EQ(AdvanceBy(word, std::int32_t{-3}), -3);
  EXPECT_EQ(word, 7u);
  EXPECT_EQ(AdvanceBy(word, std::uint32_t{0xFFFFFFFF}), 0xFFFFFFFFu);
  EXPECT_EQ(word, std::uint64_t{7} + 0xFFFFFFFFu);
  AdvanceBy(word, std::uint64_t{1} << 40);
  EXPECT_EQ(word, std::uint64_t{7} + 0xFFFFFFFFu + (std::uint64_t{1} << 40));
}

}  // namespace
