#include "ic/compose/builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "ic/testing/allocation_counter.h"
#include "ic/testing/string_probe.h"

using namespace ic::testing;

namespace {

template <class TChar>
std::basic_string<TChar> Written(const TPiece<TChar>* first) {
  // The 8 extra units hold the terminator and leave '#' marks behind it. The whole buffer is
  // returned, so a test can see where writing stopped.
  std::basic_string<TChar> buffer(static_cast<std::size_t>(GetPiecesLength(first)) + 8, TChar('#'));
  WritePieces(buffer.data(), first);
  return buffer;
}

// ---- Pieces and the writer, per character type ----

template <class TChar>
class PieceTest : public ::testing::Test {};
TYPED_TEST_SUITE(PieceTest, TCharTypes);

TYPED_TEST(PieceTest, PieceLengthsAreWhatTheirKindWrites) {
  using T = TypeParam;
  using P = TPiece<T>;
  const auto abc = Units<T>("abc");
  EXPECT_EQ(P::From(abc.c_str()).Length, 3);
  EXPECT_EQ(P::From(static_cast<const T*>(nullptr)).Length, 0);
  EXPECT_EQ(P::FromText(abc.c_str(), -1).Length, 0);
  EXPECT_EQ(P::FromFloat(3.14159f).Length, 10);
  // The minimum has 19 digits and a minus sign; the unsigned maximum below has 20 digits and no
  // sign.
  EXPECT_EQ(P::FromInt64(std::numeric_limits<std::int64_t>::min()).Length, 20);
  EXPECT_EQ(P::FromUInt64(std::numeric_limits<std::uint64_t>::max()).Length, 20);
  EXPECT_EQ(P::FromHex(255).Length, 4);
  EXPECT_EQ(P::FromHex(0).Length, 3);
  // Codepoints: the length of the form the piece writes, 0 without one.
  const bool narrow = sizeof(T) == 1;
  EXPECT_EQ(P::From(U'a').Length, 1);
  EXPECT_EQ(P::From(U'\u00E9').Length, narrow ? 2 : 1);
  EXPECT_EQ(P::From(U'\u20AC').Length, narrow ? 3 : 1);
  EXPECT_EQ(P::From(U'\U0001F600').Length, narrow ? 4 : 2);
  EXPECT_EQ(P::From(char32_t{0xD800}).Length, narrow ? 0 : 1);
  EXPECT_EQ(P::From(char32_t{0x110000}).Length, 0);
  // Sign extension would turn 0xE9 into 0xFFFFFFE9, which is above 0x10FFFF and would give length
  // 0.
  EXPECT_EQ(P::From(static_cast<char>(0xE9)).Length, narrow ? 2 : 1);
}

TYPED_TEST(PieceTest, WriterFollowsTheChainAndSkipsWhatHasNoLength) {
  using T = TypeParam;
  using P = TPiece<T>;
  const auto ab = Units<T>("ab");
  P text = P::From(ab.c_str());
  P unknown = P::FromText(ab.c_str(), 2);
  // 9 is no TKind value, so the piece reaches the writer's default branch with a length of 2 still
  // set.
  unknown.Kind = 9;
  P empty = P::FromText(ab.c_str(), 0);
  P number = P::FromInt64(std::numeric_limits<std::int64_t>::min());
  P hex = P::FromHex(255);
  P real = P::FromFloat(3.14159f);
  P colon = P::From(U':');
  text.Next = &unknown;
  unknown.Next = &empty;
  empty.Next = &number;
  number.Next = &hex;
  hex.Next = &colon;
  colon.Next = &real;
  EXPECT_EQ(GetPiecesLength(&text), 2 + 2 + 0 + 20 + 4 + 1 + 10);
  std::basic_string<T> out = Written(&text);
  // The unknown kind writes nothing although its length counts.
  EXPECT_EQ(out.substr(0, 37), Units<T>("ab-92233720368547758080xFF:      3.14"));
  // The pieces that write give 2 + 20 + 4 + 1 + 10 = 37 units. The terminator therefore lands two
  // units before the summed length of 39.
  EXPECT_EQ(out[37], T(0));
  EXPECT_EQ(Written(static_cast<const P*>(nullptr)).substr(0, 2),
            (std::basic_string<T>{T(0), T('#')}));
}

TYPED_TEST(PieceTest, NumberPieceTooShortWritesNothingAndNextStartsThere) {
  using T = TypeParam;
  using P = TPiece<T>;
  const auto x = Units<T>("x");
  P real = P::FromFloat(3.14159f);
  // The number needs ten units, so formatting into four fails and the cursor stays at 0, where "x"
  // is then written.
  real.Length = 4;
  P after = P::From(x.c_str());
  real.Next = &after;
  EXPECT_EQ(Written(&real).substr(0, 2), (std::basic_string<T>{T('x'), T(0)}));
}

TYPED_TEST(PieceTest, CodepointPieceNeverWritesPastItsLength) {
  using T = TypeParam;
  using P = TPiece<T>;
  P smiley = P::From(U'\U0001F600');
  smiley.Length = 1;  // made by hand, too short for the form
  // The form needs 4 units in UTF-8 and 2 in UTF-16, both more than 1, so only the terminator is
  // written, at index 0.
  EXPECT_EQ(Written(&smiley).substr(0, 2), (std::basic_string<T>{T(0), T('#')}));
}

// ---- Builders over the six string variants ----

IC_STRING_TYPED_TEST_SUITE(BuilderTest);

TYPED_TEST(BuilderTest, OperatorPlusChainsOnePieceEachInOperandOrder) {
  using T = typename TypeParam::TCharType;
  const auto ta = U<TypeParam>("a"), tc = U<TypeParam>("ccc");
  TypeParam a(ta.c_str()), b;
  SetText(b, U<TypeParam>("bb"));
  const TypeParam d(U'd');
  // The inner builders of a chain live as long as the full expression only,
  // so the chain is inspected inside it.
  const auto inspect = [](const ICStringBuilder<T>& builder) {
    int pieces = 0;
    for (auto* p = builder.First; p != nullptr; p = p->Next) ++pieces;
    return std::pair(pieces, builder.GetLength());
  };
  TAllocationScope scope;
  EXPECT_EQ(inspect(a + b + tc.c_str() + d), std::pair(4, std::int64_t{7}));
  EXPECT_EQ(scope.NewArrays(), 0) << "making a builder allocates nothing";
  const TypeParam s = a + b + tc.c_str() + d;
  EXPECT_EQ(Text(s), U<TypeParam>("abbcccd"));
  EXPECT_EQ(s.GetCapacity(), 7);
  // Texts on the left, and a builder of two texts.
  EXPECT_EQ(Text(TypeParam(tc.c_str() + a)), U<TypeParam>("ccca"));
  EXPECT_EQ(Text(TypeParam(ICStringBuilder<T>(tc.c_str(), ta.c_str()))), U<TypeParam>("ccca"));
  EXPECT_EQ(Text(TypeParam(a + static_cast<const T*>(nullptr))), U<TypeParam>("a"));
}

TYPED_TEST(BuilderTest, CharactersAndCodepointsAsOperands) {
  using T = typename TypeParam::TCharType;
  const TypeParam a(U'a');
  // In UTF-8 the operands after a give 1, 2, 4 and 0 bytes; the last value has no encoded form and
  // adds nothing.
  const TypeParam s = a + 'b' + static_cast<char>(0xE9) + U'\U0001F600' + char32_t{0x110000};
  if constexpr (sizeof(T) == 1) {
    EXPECT_EQ(Text(s), std::string("ab\xC3\xA9\xF0\x9F\x98\x80"));
  } else {
    EXPECT_EQ(Text(s), std::u16string(u"ab\u00E9\U0001F600"));
  }
}

TYPED_TEST(BuilderTest, EmptyBuilderFlattensToAnOwnEmptyBlock) {
  using T = typename TypeParam::TCharType;
  const TypeParam a, b;
  const auto& builder = a + b;
  EXPECT_EQ(builder.GetLength(), 0);
  EXPECT_FALSE(builder.IsFlattened());
  builder.Flatten();
  EXPECT_TRUE(builder.IsFlattened());
  EXPECT_FALSE(builder.Flattened._IsNullData());
  EXPECT_EQ(builder.Flattened.GetCapacity(), sizeof(T) == 1 ? 4 : 1);
  EXPECT_EQ(builder.Flattened.GetLength(), 0);
  const TypeParam empty = a + b;
  EXPECT_TRUE(empty._IsNullData());
}

TYPED_TEST(BuilderTest, FlattenedBuilderIsReadFromItsCache) {
  const auto ta = U<TypeParam>("left"), tb = U<TypeParam>("right");
  const TypeParam a(ta.c_str()), b(tb.c_str());
  auto&& builder = a + b;
  builder.Flatten();
  // Reading the pieces again would copy four units from a null pointer, so a correct text can only
  // come from the cache.
  builder.LeftPiece.Value.Chars = nullptr;  // the pieces are no longer read
  EXPECT_EQ(Text(TypeParam(builder)), U<TypeParam>("leftright"));
}

TYPED_TEST(BuilderTest, GuardTreatsTheWholeBlockAndTerminatorSlotAsOwn) {
  using T = typename TypeParam::TCharType;
  TypeParam s;
  SetText(s, U<TypeParam>("abcd"));
  const auto other = U<TypeParam>("zz");
  const T* data = s.c_str();
  const std::int64_t capacity = s.GetCapacity();
  struct TCase {
    const char* what;
    const T* start;
    bool flattened;
  };
  const TCase cases[] = {{"at the data pointer", data, true},
                         {"at data + capacity", data + capacity, true},
                         {"one unit before the data", data - 1, false},
                         {"another text", other.c_str(), false}};
  for (const auto& c : cases) {
    ICStringBuilder<T> builder(other.c_str(), other.c_str());
    builder.RightPiece.Value.Chars = c.start;
    builder.RightPiece.Length = 0;  // only the start pointer is compared
    const TBuilderSource<T> source(builder, &s);
    EXPECT_EQ(builder.IsFlattened(), c.flattened) << c.what;
    EXPECT_EQ(source.GetLength(), 2) << c.what;
  }
}

TYPED_TEST(BuilderTest, BuildersAreNeitherCopiedNorMovedAndChainOnlyAsRvalues) {
  using T = typename TypeParam::TCharType;
  using B = ICStringBuilder<T>;
  static_assert(!std::is_copy_constructible_v<B>);
  static_assert(!std::is_move_constructible_v<B>);
  static_assert(!std::is_copy_assignable_v<B>);
  static_assert(!std::is_move_assignable_v<B>);
  // A named builder is an lvalue and does not bind to the rvalue parameter of operator+. The
  // operand types depend on the template parameter, so the requires expression yields false
  // instead of a compile error.
  static_assert(!requires(B & named, const T* text) { named + text; });
  static_assert(requires(B && temporary, const T* text) { std::move(temporary) + text; });
  // Numbers are no operands: they would be ambiguous with characters.
  static_assert(!requires(const TypeParam& s) { s + 5; });
}

}  // namespace
