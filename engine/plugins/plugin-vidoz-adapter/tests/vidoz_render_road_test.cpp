// The adapter's render events beside a command hub that refuses them or answers with no bytes:
// entry 15_0 hands the reply callback one call with no data when refused, 15_1 fails without
// calling it, and each event the engine reports leaves no render context behind (-1003 when
// refused, -1004 for an answer of zero bytes).

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_render/command_to_vidoz_live_render.msg.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace {

namespace client = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client;
namespace render = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_render::
    command_to_vidoz_live_render;
using Request = client::command_to_vidoz_live_client::CommandToVidozLiveClientRequest;
namespace req = client::command_to_vidoz_live_client::command_to_vidoz_live_client_request::
    to_live_vidoz_request_either_data;
using RenderEntry = std::int32_t (*)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);
using CommandEntry = decltype(&plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request);

void* adapter() {
    static void* library = [] {
        // The host's warm-up call: it loads the library and hands it the registry.
        plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
        return dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }();
    return library;
}

template <class F>
F entry(const char* name) {
    return adapter() ? reinterpret_cast<F>(dlsym(adapter(), name)) : nullptr;
}

std::int32_t ignore(void*, const std::uint8_t*, std::size_t) { return 0; }

// A live engine for the stand-in to report through (command 13).
void make_engine() {
    static const bool made = [] {
        Request request;
        req::AAllocRtcEngine13Request alloc;
        alloc.value.app_id = "app-render-road";
        request.to_live_vidoz_request_either_data.emplace(std::move(alloc));
        const auto bytes = request.encode_to_vec();
        const auto command =
            entry<CommandEntry>("plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request");
        return command && command(bytes.data(), bytes.size(), nullptr, &ignore) == 0;
    }();
    ASSERT_TRUE(made);
}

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
    render::command_to_vidoz_live_render_request::to_render_vidoz_request_either_data::
        RDisplayMessage10Request display;
    display.value.display_message = "no page";
    render::CommandToVidozLiveRenderRequest request;
    request.to_render_vidoz_request_either_data = std::move(display);
    return request.encode_to_vec();
}

// What the adapter logs while the engine reports one user joining.
std::string report_user_joined() {
    make_engine();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int reported = vidoz::standin::report_event(
        [](vidoz::rtc::IRtcEngineEventHandler& handler) { handler.onUserJoined(7, 10); });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported, 0);
    return out + err;
}

TEST(VidozAdapterRenderRoad, ARefusingHubGetsEachSendAnsweredOnceWithNoData) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no call that reads it runs meanwhile.
    ::setenv("VIDOZ_TEST_RENDER_HUB", "refuse", 1);
    const std::vector<std::uint8_t> valid = display_request();
    Calls later;
    const auto callback = entry<RenderEntry>(
        "plugin_g_vidoz_adapter_15_0_web_socket_launch_to_render_request_callback");
    ASSERT_NE(callback, nullptr);
    EXPECT_EQ(callback(valid.data(), valid.size(), &later, &record_call), 0);
    EXPECT_EQ(later.count, 1);
    EXPECT_FALSE(later.with_data);
    Calls waited;
    const auto blocking = entry<RenderEntry>(
        "plugin_g_vidoz_adapter_15_1_web_socket_launch_to_render_request_blocking");
    ASSERT_NE(blocking, nullptr);
    EXPECT_EQ(blocking(valid.data(), valid.size(), &waited, &record_call), -1);
    EXPECT_EQ(waited.count, 0);
}

TEST(VidozAdapterRenderRoad, EventsLeaveNoContextWhenRefusedOrAnsweredWithNoBytes) {
    const struct {
        const char* mode;
        const char* code;
    } cases[] = {{"refuse", "-1003"}, {"empty", "-1004"}};
    for (const auto& c : cases) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no call that reads it runs meanwhile.
        ::setenv("VIDOZ_TEST_RENDER_HUB", c.mode, 1);
        const std::string out = report_user_joined();
        EXPECT_NE(out.find(std::string("process_to_vidoz_render_response_sync_closure to proto "
                                       "slice err: ") +
                           c.code),
                  std::string::npos)
            << c.mode << ":\n"
            << out;
        EXPECT_NE(out.find("render context released, live contexts: 0"), std::string::npos)
            << c.mode << ":\n"
            << out;
    }
}

}  // namespace
