// Generated oneof types: value semantics between alternatives that own heap memory, and the
// std::variant spellings that code reads and writes them with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "schema_types.hpp"

namespace proto_test {
namespace {

using Straddle = cases::oneof_order::StraddleEitherData;
namespace straddle = cases::oneof_order::straddle_either_data;
using TreeChoice = cases::tree::TreeEitherData;
namespace tree_alt = cases::tree::tree_either_data;
using Port = si::proto_server_info::listening_port_info::PortInfoEitherDataEnum;

// Longer than any small-string buffer, so every copy allocates.
const std::string kLong(100, 'x');

// These build the two alternatives by name from one string. MemberTwo sits at index 0 and
// MemberFive at index 1, so tests can vary position and text separately.
Straddle two(const std::string& s) { return Straddle(straddle::MemberTwo{s}); }
Straddle five(const std::string& s) { return Straddle(straddle::MemberFive{s}); }

TEST(GeneratedOneof, CopiesMovesAndAssignsBetweenAlternatives) {
    struct Case {
        const char* name;
        Straddle from;
        Straddle onto;
    };
    // The sources and targets hold strings of about 100 characters. An alternative that was
    // shared, leaked or freed twice during a copy or switch would therefore involve real heap
    // memory. The last row replaces a default value, whose string is empty.
    const Case cases[] = {
        {"same alternative", two(kLong + "a"), two(kLong + "b")},
        {"other alternative", five(kLong + "a"), two(kLong + "b")},
        {"onto the default", two(kLong), Straddle{}},
    };
    for (const auto& c : cases) {
        Straddle copied(c.from);
        EXPECT_EQ(copied, c.from) << c.name;
        // The table is const, so each step works on fresh copies and c.from stays the reference
        // value for the comparisons below.
        Straddle assigned = c.onto;
        assigned = c.from;
        EXPECT_EQ(assigned, c.from) << c.name;
        EXPECT_EQ(assigned.index(), c.from.index()) << c.name;
        Straddle moved_onto = c.onto;
        Straddle source = c.from;
        moved_onto = std::move(source);
        EXPECT_EQ(moved_onto, c.from) << c.name;
        // The alternative has now moved twice, from source to moved_onto to built. The text must
        // still equal c.from, while the moved-from objects are not read again.
        Straddle built(std::move(moved_onto));
        EXPECT_EQ(built, c.from) << c.name;
        // Assigning through a reference makes this a self-assignment. An operator that destroyed
        // the old alternative before copying would lose the string here.
        auto& self = assigned;
        assigned = self;
        EXPECT_EQ(assigned, c.from) << c.name;
    }
}

TEST(GeneratedOneof, HoldsTheFirstAlternativeByDefault) {
    EXPECT_EQ(Straddle{}.index(), 0u);
    EXPECT_EQ(std::get<0>(Straddle{}).value, "");
    EXPECT_EQ(Port{}.index(), 0u);
    EXPECT_FALSE(Straddle{}.valueless_by_exception());
}

TEST(GeneratedOneof, ComparesByPositionThenValue) {
    EXPECT_NE(two("a"), five("a"));
    // Position decides before the text: index 0 is less than index 1 although "z" sorts after "a".
    // The last check is the reverse, where "b" at index 1 is greater than "c" at index 0.
    EXPECT_LT(two("z"), five("a"));
    EXPECT_LT(five("a"), five("b"));
    EXPECT_EQ(two("a") <=> two("a"), std::partial_ordering::equivalent);
    EXPECT_EQ(five("b") <=> two("c"), std::partial_ordering::greater);
}

TEST(GeneratedOneof, ReadsThroughTheVariantSpellings) {
    static_assert(std::variant_size_v<Straddle> == 2);
    static_assert(std::variant_size_v<Straddle::Variant> == 2);
    static_assert(std::is_same_v<std::variant_alternative_t<1, Straddle>, straddle::MemberFive>);
    // Constness of the oneof type carries over to its alternative type, as it does for
    // std::variant.
    static_assert(
        std::is_same_v<std::variant_alternative_t<1, const Straddle>, const straddle::MemberFive>);
    // Taking an alternative from an rvalue oneof must give an rvalue reference, otherwise its
    // string would be copied instead of moved.
    static_assert(
        std::is_same_v<decltype(std::get<0>(std::declval<Straddle&&>())), straddle::MemberTwo&&>);

    Straddle s = five(kLong);
    const Straddle& cs = s;
    EXPECT_TRUE(std::holds_alternative<straddle::MemberFive>(s));
    EXPECT_FALSE(std::holds_alternative<straddle::MemberTwo>(s));
    EXPECT_EQ(std::get<1>(cs).value, kLong);
    EXPECT_EQ(std::get<straddle::MemberFive>(s).value, kLong);
    EXPECT_EQ(std::get_if<0>(&s), nullptr);
    EXPECT_EQ(std::get_if<straddle::MemberTwo>(&cs), nullptr);
    // A null pointer to the oneof yields nullptr, as with std::variant, so the pointer must be
    // tested before it is dereferenced.
    const Straddle* none = nullptr;
    EXPECT_EQ(std::get_if<1>(none), nullptr);
    ASSERT_NE(std::get_if<straddle::MemberFive>(&s), nullptr);
    std::get_if<1>(&s)->value = "changed";
    EXPECT_EQ(std::get<1>(s).value, "changed");
    // s holds MemberFive, so asking for the other alternative throws, by index or by type. The
    // cast to void discards the result that is never produced.
    EXPECT_THROW((void)std::get<0>(s), std::bad_variant_access);
    EXPECT_THROW((void)std::get<straddle::MemberTwo>(cs), std::bad_variant_access);

    // std::visit needs the same return type from both branches, hence the explicit std::string.
    // The prefix shows which alternative was really passed in.
    const auto seen = [](const auto& alternative) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(alternative)>, straddle::MemberTwo>) {
            return "two:" + alternative.value;
        } else {
            return "five:" + alternative.value;
        }
    };
    EXPECT_EQ(std::visit(seen, two("a")), "two:a");
    // The oneof can also be visited through its underlying Variant. It still holds the text
    // written through get_if above.
    EXPECT_EQ(std::visit(seen, static_cast<const Straddle::Variant&>(s)), "five:changed");
    // The parameter a has a name and is therefore an lvalue, so std::move is needed to take its
    // string. s is left moved-from and is not read afterwards.
    std::string taken = std::visit([](auto&& a) { return std::move(a.value); }, std::move(s));
    EXPECT_EQ(taken, "changed");
}

TEST(GeneratedOneof, WritesThroughEmplaceAndAssignment) {
    Straddle s;
    auto& five_ref = s.emplace<1>(straddle::MemberFive{kLong});
    EXPECT_EQ(&five_ref, std::get_if<1>(&s));
    // This emplace destroys the MemberFive that five_ref refers to, so five_ref must not be used
    // from here on. Without arguments the new string is empty.
    auto& two_ref = s.emplace<straddle::MemberTwo>();
    EXPECT_EQ(two_ref.value, "");
    EXPECT_EQ(s.index(), 0u);
    s = straddle::MemberFive{"assigned"};
    EXPECT_EQ(std::get<1>(s).value, "assigned");

    std::optional<Straddle> held;
    // The optional forwards the index tag and the value to the oneof's own constructor, so the
    // alternative is built in place.
    held.emplace(std::in_place_index<1>, straddle::MemberFive{kLong});
    EXPECT_EQ(held->index(), 1u);
    // The optional already holds a value, so assigning a bare alternative switches the inner oneof
    // from index 1 to index 0.
    held = straddle::MemberTwo{"opt"};
    EXPECT_EQ(std::get<0>(*held).value, "opt");
}

// Each alternative names its field number, and a decoded oneof tells the number of the one it
// holds: the number the wire form carries in its tag, whatever the alternative's position.
TEST(GeneratedOneof, TellsTheFieldNumberOfEachAlternative) {
    static_assert(straddle::MemberTwo::kFieldNumber == 2);
    static_assert(straddle::MemberFive::kFieldNumber == 5);
    // Here numbers run against positions: LeafMarker is index 0 with number 5, and NestedTree is
    // index 1 with number 4. A lookup that mixed up the two would fail.
    static_assert(tree_alt::LeafMarker::kFieldNumber == 5);
    static_assert(tree_alt::NestedTree::kFieldNumber == 4);
    static_assert(std::is_same_v<vudo_google_proto::OneofAlternativeOfNumber<5, Straddle>,
                                 straddle::MemberFive>);
    // A number without an alternative gives the count of alternatives, one past the last valid
    // index, so callers must compare before using it as an index.
    static_assert(vudo_google_proto::kOneofIndexOfNumber<3, Straddle> == 2);  // none
    const Straddle cases[] = {two("a"), five("b")};
    for (const auto& held : cases) {
        cases::OneofOrder message;
        message.straddle_either_data = held;
        const auto bytes = message.encode_to_vec();
        const auto decoded = cases::OneofOrder::decode(bytes);
        ASSERT_TRUE(decoded.has_value());
        ASSERT_TRUE(decoded->straddle_either_data.has_value());
        // For "a" the number is 2 and the tag byte is 2 << 3 | 2 = 0x12; for "b" it is 5 and the
        // tag is 0x2A.
        const std::uint32_t number = decoded->straddle_either_data->field_number();
        EXPECT_EQ(number, held.index() == 0 ? 2u : 5u);
        // The string's tag (wire type 2) with that number is in the bytes.
        EXPECT_NE(std::find(bytes.begin(), bytes.end(), std::uint8_t(number << 3 | 2)),
                  bytes.end());
    }
    EXPECT_EQ(TreeChoice{}.field_number(), tree_alt::LeafMarker::kFieldNumber);
}

TEST(GeneratedOneof, HoldsAMessageThatContainsItself) {
    cases::Tree inner;
    inner.label = kLong;
    // NestedTree holds its message through a box, which is why reading it below takes an extra
    // dereference.
    TreeChoice choice(std::in_place_index<1>, tree_alt::NestedTree{inner});
    TreeChoice copy = choice;
    EXPECT_EQ(copy, choice);
    EXPECT_EQ((*std::get<tree_alt::NestedTree>(copy).value).label, kLong);
    // Switching the copy to its default must leave the nested tree of choice alone, since choice
    // is compared here and encoded below.
    copy = TreeChoice{};
    EXPECT_TRUE(std::holds_alternative<tree_alt::LeafMarker>(copy));
    EXPECT_NE(copy, choice);

    cases::Tree outer;
    outer.tree_either_data = choice;
    const auto decoded = cases::Tree::decode(outer.encode_to_vec());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, outer);
}

}  // namespace
}  // namespace proto_test
