#include "crab_base/const_value_enum_arch_os_env.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/platform_constants.hpp"

namespace {

using crab_base::ConstValueEnumArchOsEnv;

std::vector<std::string> texts(const std::vector<ConstValueEnumArchOsEnv>& targets) {
    std::vector<std::string> out;
    for (const auto t : targets) out.emplace_back(t.to_target_string());
    return out;
}

TEST(ConstValueEnumArchOsEnv, ParsesTrimmedTextsExactly) {
    const auto spaced = ConstValueEnumArchOsEnv::from_input_string("  x86_64-apple-darwin \t");
    ASSERT_TRUE(spaced) << spaced.error().detailed();
    EXPECT_EQ(spaced->index(), 6);
    const auto wasm = ConstValueEnumArchOsEnv::from_input_string("wasm32-unknown-unknown");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->index(), 4);

    const auto upper = ConstValueEnumArchOsEnv::from_input_string(" X86_64-apple-darwin");
    ASSERT_FALSE(upper);
    ASSERT_EQ(upper.error().size(), 2u);
    const std::string text = upper.error().detailed();
    EXPECT_NE(text.find(", target not found:  X86_64-apple-darwin"), std::string::npos) << text;
    EXPECT_NE(text.find(", Option<ConstValueEnumArchOsEnv> value_unwrap_position is empty"),
              std::string::npos)
        << text;
}

TEST(ConstValueEnumArchOsEnv, ListsKeepTheirOrder) {
    EXPECT_EQ(ConstValueEnumArchOsEnv::default_enum_vector().size(), 10u);
    const auto native = texts(ConstValueEnumArchOsEnv::native_vector());
    EXPECT_EQ(native.size(), 9u);
    EXPECT_EQ(std::find(native.begin(), native.end(), "wasm32-unknown-unknown"), native.end());
    EXPECT_EQ(texts(ConstValueEnumArchOsEnv::native_release_vector()),
              (std::vector<std::string>{"aarch64-apple-darwin", "x86_64-apple-darwin",
                                        "x86_64-pc-windows-msvc", "i686-pc-windows-msvc",
                                        "x86_64-unknown-linux-gnu", "aarch64-unknown-linux-gnu"}));
    EXPECT_EQ(texts(ConstValueEnumArchOsEnv::native_compiled_vector()),
              (std::vector<std::string>{"aarch64-apple-darwin", "x86_64-pc-windows-msvc",
                                        "x86_64-pc-windows-gnu", "x86_64-unknown-linux-gnu",
                                        "aarch64-unknown-linux-gnu"}));
}

TEST(ConstValueEnumArchOsEnv, RunningBuildAndTargetBuilding) {
    const auto compiled = ConstValueEnumArchOsEnv::get_compiled_target_enum();
    ASSERT_TRUE(compiled);
    EXPECT_EQ(compiled->to_target_string(), vizuzaror_base::kTargetTriple);

    vizuzaror_base::CrossedEnv::set_env("TARGET_BUILDING", "aarch64-unknown-linux-gnu");
    const auto chosen = ConstValueEnumArchOsEnv::building_type_arch_release_enum();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->index(), ConstValueEnumArchOsEnv::Aarch64UnknownLinuxGnu);
    vizuzaror_base::CrossedEnv::set_env("TARGET_BUILDING", "riscv64");
    const auto unknown = ConstValueEnumArchOsEnv::building_type_arch_release_enum();
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().detailed().find("target not found: riscv64"), std::string::npos);
}

}  // namespace
