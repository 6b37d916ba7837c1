/*
 * Checks the parsing of "key:value" items, separated by ";" or ",", into a map or a set, and the
 * printing back to text. Each row is parsed both ways, because the two differ when a key is
 * repeated: the set keeps both pairs, the map only the last.
 */
#include "vizuzaror_base/settings/console_split_map.hpp"

#include <gtest/gtest.h>

using vizuzaror_base::ConsoleSplitMap;
using vizuzaror_base::ConsoleSplitSet;
using vizuzaror_base::TraitConsoleSplitMap;

namespace {

TEST(ConsoleSplitMap, ParseAndPrintTable) {
    struct Case {
        const char* text;
        ConsoleSplitSet set;
        const char* map_printed;
    };
    // Only the first two parts of an item count: "my key:C:\\dir" gives the key "my-key" and the
    // value "C", and the rest is dropped. Spaces inside a key become a hyphen, those around the
    // colon go. Printing follows key order and uses ";", so "b:2,a:1" comes back as "a:1;b:2".
    const Case cases[] = {
        {"a:1;b:2", {{"a", "1"}, {"b", "2"}}, "a:1;b:2"},
        {"b:2,a:1", {{"a", "1"}, {"b", "2"}}, "a:1;b:2"},
        {"a:1;a:2", {{"a", "1"}, {"a", "2"}}, "a:2"},
        {"a:b:c", {{"a", "b"}}, "a:b"},
        {"key:", {{"key", ""}}, "key:"},
        {":value", {{"", "value"}}, ":value"},
        {"my key:C:\\dir", {{"my-key", "C"}}, "my-key:C"},
        {"x y : z", {{"x-y", "z"}}, "x-y:z"},
    };
    for (const auto& c : cases) {
        const auto set = TraitConsoleSplitMap::from_console_split_argument_value_set(c.text);
        ASSERT_TRUE(set) << c.text;
        EXPECT_EQ(*set, c.set) << c.text;
        const auto map = TraitConsoleSplitMap::from_console_split_argument_value(c.text);
        ASSERT_TRUE(map) << c.text;
        EXPECT_EQ(TraitConsoleSplitMap::to_console_split_argument_value(*map), c.map_printed)
            << c.text;
    }
    // A set prints both pairs of a repeated key.
    EXPECT_EQ(TraitConsoleSplitMap::to_console_split_argument_value(
                  ConsoleSplitSet{{"a", "1"}, {"a", "2"}}),
              "a:1;a:2");
}

TEST(ConsoleSplitMap, EmptyItemsAndMissingColonFail) {
    // A separator at the end or a doubled one makes an empty item, which is an error and not
    // skipped.
    for (const char* text : {"", "a:1;", "a:1,", "a:1;;b:2", "nocolon"}) {
        const auto parsed = TraitConsoleSplitMap::from_console_split_argument_value(text);
        ASSERT_FALSE(parsed) << text;
        ASSERT_EQ(parsed.error().size(), 2u) << text;
        const std::string first = parsed.error().elements()[0]->debug_text(false);
        EXPECT_NE(first.find("console_split_map.cpp:"), std::string::npos) << first;
        // Entries join their parts with ", ", so its absence shows that the first entry holds a
        // position and no message.
        EXPECT_EQ(first.find(", "), std::string::npos) << "position only: " << first;
        EXPECT_NE(
            parsed.error().elements()[1]->debug_text(false).find("value_unwrap_position is empty"),
            std::string::npos);
    }
    // The empty map prints as empty text, which the parser refuses, so this one case does not
    // survive a round trip.
    EXPECT_EQ(TraitConsoleSplitMap::to_console_split_argument_value(ConsoleSplitMap{}), "");
}

}  // namespace
