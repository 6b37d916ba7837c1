// The adapter's render-command entries 15_0 and 15_1 where no page can be reached: bytes that do
// not decode and a stage without the command hub fail before the reply callback could run, so
// the callback never runs; beside a command hub that refuses every request, 15_0's callback
// runs once with no data, and 15_1 fails without calling it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "line_process.hpp"
#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_render/command_to_tencent_live_render.msg.hpp"
#include "stage_copy.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace {

namespace render = ::vudo_google_proto::command::module_live_tencent::to_tencent_live_render::
    command_to_tencent_live_render;
using RenderEntry = std::int32_t (*)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);

// Looks the entry up by name in the adapter library beside this program. The handle is never
// closed, so the returned pointer stays valid for the rest of the process. Null means that the
// library is not loaded from that path or has no such symbol.
RenderEntry render_entry(const char* name) {
    // The host's warm-up call: it loads the library and hands it the registry.
    plugin_r_trtc_adapter_20_0_allow_process_video_buffer(nullptr, 0);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
    // RTLD_NOLOAD gives a handle only to a library that is already loaded, so this finds the copy
    // that the warm-up call brought in and never loads another.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<RenderEntry>(dlsym(library, name)) : nullptr;
}

// ctx must point to an int. The data is ignored, since the test using it expects no call at all.
std::int32_t count_call(void* ctx, const std::uint8_t*, std::size_t) {
    ++*static_cast<int*>(ctx);
    return 0;
}

// What record_call saw over all its calls: with_data stays true once one call brought data.
struct Calls {
    int count = 0;
    bool with_data = false;
};

std::int32_t record_call(void* ctx, const std::uint8_t* data, std::size_t) {
    auto* calls = static_cast<Calls*>(ctx);
    ++calls->count;
    calls->with_data = calls->with_data || data != nullptr;
    return 0;
}

std::vector<std::uint8_t> display_request() {
    render::command_to_tencent_live_render_request::to_tencent_render_request_either_data::
        RDisplayMessage10Request display;
    display.value.display_message = "no page";
    render::CommandToTencentLiveRenderRequest request;
    request.to_tencent_render_request_either_data = std::move(display);
    return request.encode_to_vec();
}

TEST(TrtcAdapterRenderRoad, WithoutAHubOrWithUndecodableBytesBothEntriesFailAndNeverReply) {
    // The same test program also runs from the stage with a hub, where the valid request would not
    // fail for want of one.
    if (trtc_adapter_test::started_as(HUB_STAGE_TESTS))
        GTEST_SKIP() << "a command hub is staged here: run beside none";
    const std::vector<std::uint8_t> undecodable = {0x0A, 0x05};
    const std::vector<std::uint8_t> valid = display_request();
    for (const char* name :
         {"plugin_g_trtc_adapter_15_0_web_socket_launch_to_render_request_callback",
          "plugin_g_trtc_adapter_15_1_web_socket_launch_to_render_request_blocking"}) {
        const RenderEntry entry = render_entry(name);
        ASSERT_NE(entry, nullptr) << name;
        // Both entries get both inputs, four calls in all. The valid request matters because it
        // passes decoding and so reaches the missing hub.
        for (const auto* bytes : {&undecodable, &valid}) {
            int calls = 0;
            EXPECT_EQ(entry(bytes->data(), bytes->size(), &calls, &count_call), -1) << name;
            EXPECT_EQ(calls, 0) << name;
        }
    }
}

// The child's half of the test below, run from the stage that has a hub.
void run_refusing_hub_child() {
    const std::vector<std::uint8_t> valid = display_request();
    Calls later;
    EXPECT_EQ(
        render_entry("plugin_g_trtc_adapter_15_0_web_socket_launch_to_render_request_callback")(
            valid.data(), valid.size(), &later, &record_call),
        0);
    // Checked straight after the entry returns, so 15_0 must have called back by then.
    EXPECT_EQ(later.count, 1);
    EXPECT_FALSE(later.with_data);
    Calls waited;
    EXPECT_EQ(
        render_entry("plugin_g_trtc_adapter_15_1_web_socket_launch_to_render_request_blocking")(
            valid.data(), valid.size(), &waited, &record_call),
        -1);
    EXPECT_EQ(waited.count, 0);
    // EXPECT failures do not stop the function, so this line shows only that both entries
    // returned; the parent reads the outcome from the exit code.
    std::fputs("refused sends answered\n", stdout);
    std::fflush(stdout);
}

TEST(TrtcAdapterRenderRoad, AHubThatRefusesGetsEachSendAnsweredOnceWithNoData) {
    // One test plays two parts: started normally it launches the staged copy, and in that copy
    // this line takes the child's branch, which also keeps it from launching another.
    if (trtc_adapter_test::started_as(HUB_STAGE_TESTS)) return run_refusing_hub_child();
    ASSERT_TRUE(std::filesystem::exists(HUB_STAGE_TESTS))
        << "the target plugin_trtc_adapter_hub_stage makes " << HUB_STAGE_TESTS;
    // The filter must repeat this test's full name; after a rename of the test alone the child
    // would run nothing and never print the awaited line.
    test_support::LineProcess child(
        {HUB_STAGE_TESTS,
         "--gtest_filter=TrtcAdapterRenderRoad.AHubThatRefusesGetsEachSendAnsweredOnceWithNoData"});
    EXPECT_FALSE(child.wait_line("refused sends answered").empty());
    EXPECT_EQ(child.wait_exit(), 0);
}

}  // namespace
