#include "crab_base/compiled_info.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "vizuzaror_base/texts/date_time.hpp"

namespace {

using crab_base::CompiledInfo;

TEST(CompiledInfo, StampIsTheLocalBuildTimeAndASuffix) {
    const CompiledInfo info = CompiledInfo::make_default();
    ASSERT_EQ(info.m_compiled_time_stamp.size(), 35u) << info.m_compiled_time_stamp;
    EXPECT_TRUE(
        std::regex_match(info.m_compiled_time_stamp,
                         std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}\+0800-[a-z]{3})")))
        << info.m_compiled_time_stamp;
    const auto read =
        vizuzaror_base::DateTimeValue::from_time_string(info.m_compiled_time_stamp.substr(0, 31));
    ASSERT_TRUE(read) << read.error().detailed();
    EXPECT_EQ(static_cast<std::uint64_t>(read->unix_seconds()), info.m_compiled_time_sec);
    EXPECT_EQ(CompiledInfo::make_default(), info);
}

TEST(CompiledInfo, StoredFactsOfAnotherBuildAreRefused) {
    const CompiledInfo own = CompiledInfo::make_default();
    const auto same = CompiledInfo::from_json(own.to_json());
    ASSERT_TRUE(same) << same.error().detailed();
    EXPECT_EQ(*same, own);

    auto other = own.to_json();
    std::string stamp = own.m_compiled_time_stamp;
    stamp.replace(stamp.size() - 3, 3, stamp.substr(stamp.size() - 3) == "zzz" ? "aaa" : "zzz");
    other["m_compiled_time_stamp"] = stamp;
    const auto refused = CompiledInfo::from_json(other);
    ASSERT_FALSE(refused);
    ASSERT_EQ(refused.error().size(), 1u);
    const std::string text = refused.error().elements().front()->debug_text(false);
    EXPECT_NE(text.find("TempCompiledInfo {\n    m_compiled_time_sec: "), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"" + stamp + "\",\n} != CompiledInfo {"), std::string::npos) << text;

    auto older = own.to_json();
    older["m_compiled_time_sec"] = own.m_compiled_time_sec - 1;
    EXPECT_FALSE(CompiledInfo::from_json(older));
    EXPECT_FALSE(
        CompiledInfo::from_json(nlohmann::ordered_json::parse(R"({"m_compiled_time_sec":1})")));
}

}  // namespace
