/*
 * Checks how a typed value goes into a `PointerBox`, is looked up by the box's address and is
 * finally released. One test covers the type check of the lookup, the other covers ownership.
 * Ownership is read from the reference count of a `shared_ptr`: the box holds a copy of it, so
 * each live holder shows up as one extra count.
 */
#include "vizuzaror_base/registry/pointer_box.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "vizuzaror_base/registry/shared_type_names.hpp"

namespace {

using vizuzaror_base::PointerBox;

template <class T>
struct Tagged {
    static constexpr std::string_view kFullTypeName = "box_test::tagged::Tagged";
    T value{};
};

TEST(PointerBox, CastGivesTheValueOnlyForTheExactType) {
    // The boxed type is the `shared_ptr` itself, not `Tagged<int>`, so the casts below must name
    // the whole `shared_ptr` type to match.
    const PointerBox box = PointerBox::from_value(std::shared_ptr<Tagged<int>>(new Tagged<int>{9}));
    const auto same =
        PointerBox::cast_box_raw_pointer_ref<std::shared_ptr<Tagged<int>>>(box.address());
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->get()->value, 9);
    // A type that differs only in a type argument is another type, though both spell one name.
    const auto other =
        PointerBox::cast_box_raw_pointer_ref<std::shared_ptr<Tagged<long>>>(box.address());
    ASSERT_FALSE(other.has_value());
    EXPECT_THAT(other.error().compact(),
                testing::MatchesRegex(
                    R"(CrateError, 1: \[vizuzaror_base/registry/pointer_box\.hpp:[0-9]+, )"
                    R"(PointerBox::cast_box_raw_pointer_ref error, )"
                    R"(alloc::sync::Arc<box_test::tagged::Tagged>\])"));
    // Address 0 yields an error rather than a dereference.
    EXPECT_FALSE(PointerBox::cast_box_raw_pointer_ref<Tagged<int>>(0).has_value());
}

struct Token {
    static constexpr std::string_view kFullTypeName = "box_test::token::Token";
};

TEST(PointerBox, DroppingReleasesAndGivingUpKeepsTheValue) {
    auto token = std::make_shared<Token>();
    { const PointerBox box = PointerBox::from_value(token); }
    // The count was 2 while the box held its copy; the end of the inner scope brings it back to 1.
    EXPECT_EQ(token.use_count(), 1);

    PointerBox owner = PointerBox::from_value(token);
    PointerBox moved = std::move(owner);
    // NOLINTBEGIN(bugprone-use-after-move): the moved-from boxes are what is checked.
    EXPECT_TRUE(owner.empty());
    // From here the address is a plain integer that owns the holder without releasing it. The
    // count therefore stays at 2, although both boxes are empty, until the address is put back
    // into a box.
    const std::uint64_t address = std::move(moved).into_raw_address();
    EXPECT_TRUE(moved.empty());
    // NOLINTEND(bugprone-use-after-move)
    EXPECT_EQ(token.use_count(), 2);
    EXPECT_EQ(PointerBox::cast_box_raw_pointer_ref<std::shared_ptr<Token>>(address)->get().get(),
              token.get());
    // Taken back into a box, the holder is released with it.
    { const PointerBox back = PointerBox::from_raw_address(address); }
    EXPECT_EQ(token.use_count(), 1);
    { const PointerBox empty; }
}

}  // namespace
