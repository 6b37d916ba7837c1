#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dynamic_symbols.hpp"
#include "vizuzaror_base/platform_constants.hpp"

namespace {

using Entry = int (*)();

struct Library {
    void* handle = nullptr;
    explicit Library(const char* path) : handle(dlopen(path, vizuzaror_base::kDlopenMode)) {}
    ~Library() {
        if (handle) dlclose(handle);
    }
    Entry entry(const std::string& name) const {
        return reinterpret_cast<Entry>(dlsym(handle, name.c_str()));
    }
};

using test_support::defined_dynamic_symbols;

TEST(SymbolHygiene, PluginsKeepTheirOwnStatics) {
    Library a(HYGIENE_PLUGIN_A);
    Library b(HYGIENE_PLUGIN_B);
    ASSERT_TRUE(a.handle) << dlerror();
    ASSERT_TRUE(b.handle) << dlerror();
    const Entry a_local = a.entry("plugin_c_hygiene_a_01_0_count_function_local");
    const Entry b_local = b.entry("plugin_c_hygiene_b_01_0_count_function_local");
    const Entry a_template = a.entry("plugin_c_hygiene_a_01_1_count_template");
    const Entry b_template = b.entry("plugin_c_hygiene_b_01_1_count_template");
    ASSERT_TRUE(a_local && b_local && a_template && b_template);
    EXPECT_EQ(a_local(), 1);
    EXPECT_EQ(a_local(), 2);
    EXPECT_EQ(b_local(), 1);
    EXPECT_EQ(a_template(), 1);
    EXPECT_EQ(b_template(), 1);
    EXPECT_EQ(b_template(), 2);
    EXPECT_EQ(a.entry("plugin_c_hygiene_a_01_2_error_code")(), -20433);
    EXPECT_EQ(b.entry("plugin_c_hygiene_b_01_2_error_code")(), -20433);
}

TEST(SymbolHygiene, PluginExportsOnlyItsEntries) {
    for (const char* path : {HYGIENE_PLUGIN_A, HYGIENE_PLUGIN_B}) {
        const auto names = defined_dynamic_symbols(path);
        EXPECT_EQ(names.size(), 3u) << path;
        for (const auto& name : names) EXPECT_EQ(name.rfind("plugin_c_hygiene_", 0), 0u) << name;
    }
}

TEST(SymbolHygiene, PluginFileNameCarriesTheTriple) {
    const std::string path = HYGIENE_PLUGIN_A;
    const std::string expected = std::string("libplugin-hygiene-a-") +
                                 std::string(vizuzaror_base::kTargetTriple) +
                                 std::string(vizuzaror_base::kSharedLibrarySuffix);
    EXPECT_EQ(path.substr(path.rfind('/') + 1), expected);
}

TEST(SymbolHygiene, HostExportsOnlyHostEntries) {
    const auto names = defined_dynamic_symbols(HYGIENE_HOST);
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) EXPECT_EQ(name.rfind("binary_g_engine_host_", 0), 0u) << name;
    EXPECT_EQ(std::system(HYGIENE_HOST), 0);
}

}  // namespace
