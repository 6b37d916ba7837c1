#include "vizuzaror_base/values/type_name.hpp"

#include <gtest/gtest.h>

#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace {

struct Alpha {
    static constexpr std::string_view kFullTypeName = "crate_test::alpha::Alpha";
    int value = 0;
};
struct Beta {
    [[maybe_unused]] static constexpr std::string_view kFullTypeName = "crate_test::beta::Beta";
};

TEST(TypeName, IdentifiersDifferBetweenTypesAndRepeat) {
    EXPECT_EQ(vizuzaror_base::type_id<Alpha>(), vizuzaror_base::type_id<Alpha>());
    EXPECT_NE(vizuzaror_base::type_id<Alpha>(), vizuzaror_base::type_id<Beta>());
    EXPECT_EQ((vizuzaror_base::TypeId128{0, 255}.hex_upper()), "FF");
    EXPECT_EQ((vizuzaror_base::TypeId128{1, 0}.decimal()), "18446744073709551616");
    EXPECT_EQ((vizuzaror_base::TypeId128{0, 0}.decimal()), "0");
    EXPECT_EQ((vizuzaror_base::TypeId128{0, 10'000'000'000'000'000'000ULL}.decimal()),
              "10000000000000000000");
    EXPECT_EQ((vizuzaror_base::TypeId128{5, 7}.decimal()), "92233720368547758087");
    EXPECT_EQ((vizuzaror_base::TypeId128{1, 1'553'255'926'290'448'389ULL}.decimal()),
              "20000000000000000005");
    EXPECT_EQ((vizuzaror_base::TypeId128{~0ULL, ~0ULL}.decimal()),
              "340282366920938463463374607431768211455");
}

TEST(GlobalRefSync, KeyAndSingleton) {
    const std::string key = vizuzaror_base::GlobalRefUnion::type_key<Alpha>();
    EXPECT_EQ(key, "crate_test::alpha::Alpha-" + vizuzaror_base::type_id<Alpha>().decimal());
    int made = 0;
    auto first = vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<Alpha>([&] {
        ++made;
        return Alpha{7};
    });
    auto second = vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<Alpha>([&] {
        ++made;
        return Alpha{8};
    });
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second->value, 7);
    EXPECT_EQ(made, 1);
}

}  // namespace
