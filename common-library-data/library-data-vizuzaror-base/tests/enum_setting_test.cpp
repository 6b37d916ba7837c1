// The text forms of enum- and map-valued settings: a whole name, ASCII case ignored, and a map
// that prints back as it was read.
#include "vizuzaror_base/settings/enum_setting.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vizuzaror_base/settings/map_setting.hpp"

namespace {

using vizuzaror_base::ConsoleSplitMap;
using vizuzaror_base::EnumSetting;

// Blue is deliberately given no name in the table below, to show what happens to a value that is
// not listed.
enum class Colour { Red, Green, Blue };

// One table serves all the tests here and is built on the first call. Green has two names: both
// are read, and the first listed is the one printed.
const EnumSetting<Colour>& colours() {
    static const EnumSetting<Colour> setting(
        {{Colour::Red, "Red"}, {Colour::Green, "Green"}, {Colour::Green, "Verde"}});
    return setting;
}

TEST(EnumSetting, ReadsTheWholeNameWithAsciiCaseIgnored) {
    struct Case {
        const char* text;
        std::optional<Colour> value;
    };
    // Nothing is trimmed, a number is not taken as an enumerator's value, and a beginning such as
    // Re doesn't match Red. Blue fails because it is a valid enumerator without a name in the
    // table.
    const Case cases[] = {
        {"Red", Colour::Red},   {"rED", Colour::Red},   {"verde", Colour::Green},
        {" Red", std::nullopt}, {"Red ", std::nullopt}, {"", std::nullopt},
        {"1", std::nullopt},    {"Re", std::nullopt},   {"Blue", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(colours().from_text(c.text), c.value) << c.text;
}

TEST(EnumSetting, ListsTheNamesInOrderAndPrintsAValueByItsFirstName) {
    // The list follows the table and not the enum, so a second name appears as an entry of its
    // own.
    EXPECT_EQ(colours().help_information(), (std::vector<std::string>{"Red", "Green", "Verde"}));
    EXPECT_EQ(colours().name(Colour::Green), "Green");
    // A value without a name gives an empty text instead of an error.
    EXPECT_EQ(colours().name(Colour::Blue), "");
}

// A settings type that wraps one map. Its debug text starts with the last part of kFullTypeName,
// here Labels.
struct Labels {
    static constexpr std::string_view kFullTypeName = "crate_test::labels::Labels";
    ConsoleSplitMap m_labels;
};
using LabelsForm = vizuzaror_base::MapSetting<Labels, &Labels::m_labels>;

TEST(MapSetting, ReadsPrintsAndShowsTheMapMember) {
    // A semicolon separates the items and a colon the key from its value; the keys are given out
    // of order, and the result is compared as a map.
    auto read = LabelsForm::from_text("b:2;a:1");
    ASSERT_TRUE(read.has_value()) << read.error().detailed();
    EXPECT_EQ(read->m_labels, (ConsoleSplitMap{{"a", "1"}, {"b", "2"}}));
    // Compared with the map's own printing function rather than a literal, so the wrapper may add
    // nothing to that text.
    EXPECT_EQ(
        LabelsForm::to_text(*read),
        vizuzaror_base::TraitConsoleSplitMap::to_console_split_argument_value(read->m_labels));
    EXPECT_EQ(LabelsForm::debug_text(*read, "m_labels", false).rfind("Labels { m_labels: ", 0), 0u);
}

TEST(MapSetting, AnItemWithoutAColonGivesTheSplitMapError) {
    // The second item has no colon. Taking the expected error from the splitting function itself
    // shows that the wrapper passes it on unchanged, without an element of its own.
    const auto expected =
        vizuzaror_base::TraitConsoleSplitMap::from_console_split_argument_value("a:1;b");
    const auto read = LabelsForm::from_text("a:1;b");
    ASSERT_FALSE(expected.has_value());
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().detailed(), expected.error().detailed());
}

}  // namespace
