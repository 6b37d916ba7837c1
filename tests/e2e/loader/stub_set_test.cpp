// The stub set: every stub has the function type written out for it, and a library that carries the
// stubs exports exactly them beside its own entries.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "dynamic_symbols.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace {

#define EXPECTED_STUB(name, ...)                                     \
    static_assert(std::is_same_v<decltype(name), __VA_ARGS__>, #name \
                  " has another function "                           \
                  "type");
#include "expected_stubs.def"
#undef EXPECTED_STUB

const std::set<std::string> kExpectedStubs = {
#define EXPECTED_STUB(name, ...) #name,
#include "expected_stubs.def"
#undef EXPECTED_STUB
};

using test_support::defined_dynamic_symbols;

TEST(StubSet, CarrierExportsExactlyTheStubsAndItsOwnEntries) {
    ASSERT_EQ(kExpectedStubs.size(), 95u);
    std::set<std::string> stubs;
    for (const auto& name : defined_dynamic_symbols(LOADER_PROBE)) {
        if (name.rfind("plugin_r_", 0) == 0) {
            stubs.insert(name);
            continue;
        }
        EXPECT_TRUE(name.rfind("plugin_c_loader_probe_", 0) == 0 ||
                    name == "plugin_g_loader_probe_09_0_set_env_ref")
            << name;
    }
    EXPECT_EQ(stubs, kExpectedStubs);
}

TEST(StubSet, PluginWithoutTheStubsExportsOnlyItsEntries) {
    const auto names = defined_dynamic_symbols(LOADER_FLAKY);
    EXPECT_EQ(names, (std::set<std::string>{"plugin_c_loader_flaky_02_0_registry",
                                            "plugin_c_loader_flaky_09_0_set_env_ref"}));
}

}  // namespace
