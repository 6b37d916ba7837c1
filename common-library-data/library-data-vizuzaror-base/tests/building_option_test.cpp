/*
 * Checks how BuildingOption turns environment variables into a target triple and a build target
 * name. Each case sets the variables through an EnvGuard, whose destructor removes them again, so
 * that no value leaks into the next case.
 */
#include "vizuzaror_base/files/building_option.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using vizuzaror_base::BuildingOption;

namespace {

// The tests of this file set the variables on their own thread, before anything reads them.
// NOLINTBEGIN(concurrency-mt-unsafe)
struct EnvGuard {
    // The variables are removed, not put back to what they were before. The custom target is
    // cleared too, although the table test never sets it.
    ~EnvGuard() {
        for (auto name :
             {BuildingOption::kTargetArchVariable, BuildingOption::kTargetOsVariable,
              BuildingOption::kTargetEnvVariable, BuildingOption::kCustomTargetVariable})
            unsetenv(std::string(name).c_str());
    }
    void set(std::string_view name, const char* value) {
        // The last argument lets a value replace an earlier one, which BuildingTarget needs when
        // it sets the custom target twice.
        setenv(std::string(name).c_str(), value, 1);
    }
};
// NOLINTEND(concurrency-mt-unsafe)

TEST(BuildingOption, TargetTable) {
    struct Case {
        const char *arch, *os, *env, *triple;
    };
    // A null triple marks a combination that must be refused. Case does not matter, but the names
    // must fit: "macos" is known where "darwin" is not, and windows needs "msvc".
    const Case cases[] = {
        {"x86_64", "macos", "", "x86_64-apple-darwin"},
        {"X86_64", "MacOS", "", "x86_64-apple-darwin"},
        {"x86_64", "linux", "gnu", "x86_64-unknown-linux-gnu"},
        {"x86", "linux", "gnu", "i686-unknown-linux-gnu"},
        {"aarch64", "android", "", "aarch64-linux-android"},
        {"x86_64", "windows", "msvc", "x86_64-pc-windows-msvc"},
        {"wasm32", "unknown", "", "wasm32-unknown-unknown"},
        {"x86_64", "darwin", "", nullptr},
        {"x86_64", "windows", "", nullptr},
    };
    for (const auto& c : cases) {
        EnvGuard env;
        env.set(BuildingOption::kTargetArchVariable, c.arch);
        env.set(BuildingOption::kTargetOsVariable, c.os);
        env.set(BuildingOption::kTargetEnvVariable, c.env);
        const auto triple = BuildingOption::get_script_building_target();
        if (c.triple) {
            EXPECT_EQ(triple.value(), c.triple) << c.arch << " " << c.os;
        } else {
            // Stops here on an unexpected success, because error() may not be read from a result
            // that holds a value.
            ASSERT_FALSE(triple);
            EXPECT_NE(triple.error().compact().find("target not support: "), std::string::npos);
        }
    }
}

TEST(BuildingOption, BuildingTarget) {
    {
        EnvGuard env;
        env.set(BuildingOption::kTargetArchVariable, "x86_64");
        env.set(BuildingOption::kTargetOsVariable, "macos");
        env.set(BuildingOption::kTargetEnvVariable, "");
        env.set(BuildingOption::kCustomTargetVariable, "x86_64-apple-darwin");
        // A custom target equal to the triple is not repeated; a different one, such as "release"
        // below, is put before it with a hyphen.
        EXPECT_EQ(BuildingOption::get_building_target(), "x86_64-apple-darwin");
        env.set(BuildingOption::kCustomTargetVariable, "release");
        EXPECT_EQ(BuildingOption::get_building_target(), "release-x86_64-apple-darwin");
    }
    // The guard's scope has ended, so the variables are unset and the fallback name is returned
    // instead of an error.
    EXPECT_EQ(BuildingOption::get_building_target(), "not-support-target");
    EXPECT_EQ(vizuzaror_base::to_env_string(vizuzaror_base::ConstValueEnumEnv::EnvNone), "");
}

}  // namespace
