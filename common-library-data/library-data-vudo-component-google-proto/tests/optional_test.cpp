// The holder of message fields and oneofs that may be absent: the std::optional behaviour that
// generated code and its users rely on, with values that own heap memory.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "schema_types.hpp"
#include "vizuzaror_base/errors/option_result.hpp"

namespace proto_test {
namespace {

using Straddle = cases::oneof_order::StraddleEitherData;
namespace straddle = cases::oneof_order::straddle_either_data;
using Held = vgp::Optional<Straddle>;

// Longer than any small-string buffer, so every copy allocates.
const std::string kLongText(100, 'x');

TEST(FieldOptional, AssignsFromAlternativesEmptiesAndKeepsValuesAcrossCopies) {
    cases::OneofOrder m;
    ASSERT_TRUE(m.straddle_either_data.has_value());  // a oneof holds its first member
    m.straddle_either_data = straddle::MemberFive{kLongText};
    EXPECT_EQ(m.straddle_either_data->index(), 1u);
    EXPECT_EQ(std::get<1>(*m.straddle_either_data).value, kLongText);

    const cases::OneofOrder copied = m;
    cases::OneofOrder moved = std::move(m);
    EXPECT_EQ(copied, moved);
    moved = copied;
    auto& self = moved;
    moved = self;
    EXPECT_EQ(moved, copied);

    moved.straddle_either_data = {};
    EXPECT_FALSE(moved.straddle_either_data.has_value());
    EXPECT_TRUE(moved.straddle_either_data == std::nullopt);
    EXPECT_NE(moved, copied);
    EXPECT_THROW((void)moved.straddle_either_data.value(), std::bad_optional_access);
    moved.straddle_either_data = copied.straddle_either_data;
    EXPECT_EQ(moved, copied);
    moved.straddle_either_data = std::nullopt;
    EXPECT_FALSE(moved.straddle_either_data);

    cases::Tree tree;
    tree.first.emplace()->label = kLongText;  // a message that holds itself, through a box
    cases::Tree again = tree;
    EXPECT_EQ((*again.first)->label, kLongText);
    again.first.reset();
    EXPECT_NE(again, tree);
}

TEST(FieldOptional, OrdersAbsentFirstThenByValue) {
    const Held absent;
    const Held two{straddle::MemberTwo{"b"}};
    const Held two_a{straddle::MemberTwo{"a"}};
    EXPECT_TRUE((absent <=> absent) == 0);
    EXPECT_TRUE(absent < two);
    EXPECT_TRUE(two_a < two);
    EXPECT_TRUE(two > absent);
}

TEST(FieldOptional, IsNamedAsStdOptionalInErrorTexts) {
    using vizuzaror_base::TraitSourcePath;
    using Message = vgp::Optional<cases::OneofOrder>;
    EXPECT_EQ(TraitSourcePath<Message>::struct_name(), "Option<OneofOrder>");
    const auto empty = vizuzaror_base::value_unwrap_position(Message{});
    ASSERT_FALSE(empty.has_value());
    EXPECT_NE(empty.error().detailed().find(TraitSourcePath<Message>::struct_name() +
                                            " value_unwrap_position is empty"),
              std::string::npos)
        << empty.error().detailed();
    EXPECT_EQ(vizuzaror_base::value_unwrap_position(Message{cases::OneofOrder{}}).value(),
              cases::OneofOrder{});
}

}  // namespace
}  // namespace proto_test
