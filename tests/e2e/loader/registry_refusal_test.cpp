// The plug-in side of the registry hand-over, called directly: a plug-in adopts one registry of
// its own build and refuses everything else.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "stdout_capture.hpp"
#include "vizuzaror_base/global_ref_union.hpp"
#include "vizuzaror_base/platform_constants.hpp"

namespace {

using vizuzaror_base::GlobalRefUnion;
using Entry = int (*)(void*);

std::string fmt_address(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return text;
}

TEST(RegistryHandOver, PluginAdoptsOneRegistryOfItsOwnBuild) {
    void* library = dlopen(LOADER_PROBE, vizuzaror_base::kDlopenMode);
    ASSERT_TRUE(library) << dlerror();
    const auto hand_over =
        reinterpret_cast<Entry>(dlsym(library, "plugin_c_loader_probe_09_0_set_env_ref"));
    const auto registry_of =
        reinterpret_cast<int (*)(void**)>(dlsym(library, "plugin_c_loader_probe_02_0_registry"));
    ASSERT_TRUE(hand_over && registry_of);

    GlobalRefUnion other_build = GlobalRefUnion::make_default();
    other_build.build_stamp += 1;
    GlobalRefUnion unmarked = GlobalRefUnion::make_default();
    unmarked.magic = 0;
    GlobalRefUnion second = GlobalRefUnion::make_default();

    test_support::StdoutCapture capture;
    EXPECT_EQ(hand_over(nullptr), -1);
    EXPECT_EQ(hand_over(&other_build), -1);
    EXPECT_EQ(hand_over(&unmarked), -1);
    EXPECT_EQ(hand_over(GlobalRefUnion::load_pointer()), 0);
    EXPECT_EQ(hand_over(&second), -1);
    const std::string out = capture.finish();

    void* seen = nullptr;
    EXPECT_EQ(registry_of(&seen), 0);
    EXPECT_EQ(seen, GlobalRefUnion::load_pointer());
    EXPECT_NE(out.find("the registry comes from another build"), std::string::npos) << out;
    EXPECT_NE(out.find("carries no registry mark"), std::string::npos) << out;
    EXPECT_NE(out.find("already uses a handed registry"), std::string::npos) << out;
    EXPECT_EQ(test_support::count_of(out, "env is passing: "), 5u) << out;
    EXPECT_EQ(test_support::count_of(out, "[Info] "), 1u) << out;
    const std::string own = fmt_address(GlobalRefUnion::load_pointer());
    EXPECT_NE(out.find("env is passing: " + own + ", final: " + own +
                       ", current plugin compiled time stamp: "),
              std::string::npos)
        << out;
}

TEST(RegistryHandOver, AddOnKeepsItsOwnRegistry) {
    void* library = dlopen(LOADER_KEEPER, vizuzaror_base::kDlopenMode);
    ASSERT_TRUE(library) << dlerror();
    const auto hand_over =
        reinterpret_cast<Entry>(dlsym(library, "plugin_c_loader_keeper_09_0_set_env_ref"));
    const auto registry_of =
        reinterpret_cast<int (*)(void**)>(dlsym(library, "plugin_c_loader_keeper_02_0_registry"));
    ASSERT_TRUE(hand_over && registry_of);
    EXPECT_TRUE(dlsym(library, "plugin_g_frame_store_09_0_set_env_ref"));
    EXPECT_FALSE(dlsym(library, "plugin_c_frame_store_09_0_set_env_ref"));
    EXPECT_EQ(hand_over(GlobalRefUnion::load_pointer()), 0);
    void* seen = nullptr;
    EXPECT_EQ(registry_of(&seen), 0);
    EXPECT_NE(seen, nullptr);
    EXPECT_NE(seen, GlobalRefUnion::load_pointer());
}

}  // namespace
