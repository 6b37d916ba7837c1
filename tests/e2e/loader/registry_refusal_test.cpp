// The plug-in side of the registry hand-over, called directly: a plug-in adopts one registry of
// its own build and refuses everything else.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "console_records.hpp"
#include "opened_plugin.hpp"
#include "stdout_capture.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"

namespace {

using vizuzaror_base::GlobalRefUnion;

// The registry entries of a test plug-in: the hand-over, and the registry it uses now.
struct RegistryEntries {
    int (*hand_over)(void*) = nullptr;
    int (*registry_of)(void**) = nullptr;
};

RegistryEntries registry_entries(const test_support::OpenedPlugin& plugin,
                                 const std::string& name) {
    return {plugin.entry<int (*)(void*)>("plugin_c_" + name + "_09_0_set_env_ref"),
            plugin.entry<int (*)(void**)>("plugin_c_" + name + "_02_0_registry")};
}

std::string fmt_address(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return text;
}

TEST(RegistryHandOver, PluginAdoptsOneRegistryOfItsOwnBuild) {
    const test_support::OpenedPlugin plugin(LOADER_PROBE);
    ASSERT_TRUE(plugin.opened()) << dlerror();
    const auto [hand_over, registry_of] = registry_entries(plugin, "loader_probe");
    ASSERT_TRUE(hand_over && registry_of);

    // Registries the process handed out, so that the hand-over reads them and judges their marks.
    GlobalRefUnion* const other_build = GlobalRefUnion::hand_out(GlobalRefUnion::make_default());
    other_build->build_stamp += 1;
    GlobalRefUnion* const unmarked = GlobalRefUnion::hand_out(GlobalRefUnion::make_default());
    unmarked->magic = 0;
    GlobalRefUnion* const second = GlobalRefUnion::hand_out(GlobalRefUnion::make_default());

    // The plug-in logs nothing before its first hand-over, as a plug-in opened by the loader.
    test_support::StdoutCapture capture;
    EXPECT_EQ(hand_over(GlobalRefUnion::load_pointer()), 0);
    EXPECT_EQ(hand_over(nullptr), -1);
    EXPECT_EQ(hand_over(other_build), -1);
    EXPECT_EQ(hand_over(unmarked), -1);
    EXPECT_EQ(hand_over(second), -1);
    EXPECT_EQ(hand_over(GlobalRefUnion::load_pointer()), 0);
    const std::string out = capture.finish();

    void* seen = nullptr;
    EXPECT_EQ(registry_of(&seen), 0);
    EXPECT_EQ(seen, GlobalRefUnion::load_pointer());
    EXPECT_NE(out.find("the registry comes from another build"), std::string::npos) << out;
    EXPECT_NE(out.find("carries no registry mark"), std::string::npos) << out;
    EXPECT_NE(out.find("already uses a handed registry"), std::string::npos) << out;
    const auto passing = test_support::records_starting(out, "env is passing: ");
    ASSERT_EQ(passing.size(), 6u) << out;
    const std::string own = fmt_address(GlobalRefUnion::load_pointer());
    for (std::size_t i = 0; i < passing.size(); ++i) {
        // Only the test's own registry is adopted; the refused ones leave the plug-in on it.
        EXPECT_EQ(passing[i].rank, i == 0 || i == 5 ? "INFO" : "ERROR") << passing[i].message;
        EXPECT_NE(passing[i].message.find(", final: " + own + ","), std::string::npos)
            << passing[i].message;
    }
    EXPECT_EQ(passing[0].message.rfind("env is passing: " + own + ", final: " + own, 0), 0u);
    EXPECT_EQ(passing[2].message.rfind("env is passing: " + fmt_address(other_build), 0), 0u);
}

// Addresses that no library of the process handed out are refused without being read: stray
// numbers (a dereference ends the process, under AddressSanitizer too) and a well-formed registry
// of this build that was never handed out.
TEST(RegistryHandOver, PluginRefusesAddressesTheProcessNeverHandedOut) {
    const test_support::OpenedPlugin plugin(LOADER_PROBE);
    ASSERT_TRUE(plugin.opened()) << dlerror();
    const auto [hand_over, registry_of] = registry_entries(plugin, "loader_probe");
    ASSERT_TRUE(hand_over && registry_of);
    GlobalRefUnion never_handed = GlobalRefUnion::make_default();
    void* const stray[] = {reinterpret_cast<void*>(std::uintptr_t{8}),
                           reinterpret_cast<void*>(std::uintptr_t{0x1000}),
                           reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef}), &never_handed};
    void* before = nullptr;
    EXPECT_EQ(registry_of(&before), 0);
    for (void* address : stray) {
        test_support::StdoutCapture capture;
        EXPECT_EQ(hand_over(address), -1) << fmt_address(address);
        const std::string out = capture.finish();
        EXPECT_NE(out.find("registry hand-over refused, the passed pointer is no registry of this "
                           "process, passed: " +
                           fmt_address(address)),
                  std::string::npos)
            << out;
        void* seen = nullptr;
        EXPECT_EQ(registry_of(&seen), 0);
        EXPECT_EQ(seen, before) << fmt_address(address);
    }
}

TEST(RegistryHandOver, AddOnKeepsItsOwnRegistry) {
    const test_support::OpenedPlugin plugin(LOADER_KEEPER);
    ASSERT_TRUE(plugin.opened()) << dlerror();
    const auto [hand_over, registry_of] = registry_entries(plugin, "loader_keeper");
    ASSERT_TRUE(hand_over && registry_of);
    EXPECT_TRUE(plugin.entry<void (*)()>("plugin_g_frame_store_09_0_set_env_ref"));
    EXPECT_FALSE(plugin.entry<void (*)()>("plugin_c_frame_store_09_0_set_env_ref"));
    EXPECT_EQ(hand_over(GlobalRefUnion::load_pointer()), 0);
    void* seen = nullptr;
    EXPECT_EQ(registry_of(&seen), 0);
    EXPECT_NE(seen, nullptr);
    EXPECT_NE(seen, GlobalRefUnion::load_pointer());
}

}  // namespace
