#include "vidoz_hub_client.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "shared_sound_system.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace vidoz_hub_client {

namespace to_vidoz_response_either_state_data_13 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_13_alloc_rtc_engine::to_vidoz13_alloc_rtc_engine_response::
        to_vidoz_response_either_state_data_13;

namespace {

void* loaded_adapter() {
    // The initializer runs once, on first use, and its result is kept even when null, so a failed
    // load is not tried again.
    static void* const library = [] {
        // NOLINTBEGIN(concurrency-mt-unsafe): set before the adapter is loaded.
        setenv(std::string(vidoz_adapter::SharedSoundSystem::kReuseMarginSetting).c_str(), "0", 1);
        setenv("VIDOZ_MEDIA_DEVICES", kDevices, 1);
        // NOLINTEND(concurrency-mt-unsafe)
        // The host's warm-up call: it loads the library and hands it the registry.
        (void)plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // For a test at /opt/t/hub_test, the prefix is /opt/t/ with its slash, so the plug-in is
        // looked for beside the executable.
        const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
        // RTLD_NOLOAD gives a handle only if the library is already resident, so symbols come from
        // the copy that the warm-up call loaded, not from a second one.
        return dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }();
    return library;
}

std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t length) {
    // assign replaces the earlier content, so if the callback ran twice the vector would hold the
    // later bytes alone.
    static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + length);
    return 0;
}

}  // namespace

void* adapter_symbol(const char* name) {
    void* library = loaded_adapter();
    return library ? dlsym(library, name) : nullptr;
}

std::vector<std::uint8_t> send_bytes(const std::vector<std::uint8_t>& request) {
    using Command = std::int32_t (*)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);
    const auto command = reinterpret_cast<Command>(adapter_symbol(kCommandEntry));
    std::vector<std::uint8_t> reply;
    // ASSERT_NE needs a function returning void, so a missing entry is recorded here and the
    // caller gets an empty reply.
    EXPECT_NE(command, nullptr);
    if (command) {
        // The reply is a local passed by address, so the callback must run before the command
        // returns.
        EXPECT_EQ(command(request.data(), request.size(), &reply, &keep), 0);
    }
    return reply;
}

std::uint64_t new_engine() {
    client::to_vidoz_13_alloc_rtc_engine::ToVidoz13AllocRtcEngineRequest request;
    request.app_id = "app-1";
    const Response response = send<req::AAllocRtcEngine13Request>(request);
    const auto& answer = response.to_live_vidoz_response_either_data;
    // No answer, or the answer of another command, gives 0 without recording a test failure here;
    // a Failed state is recorded below.
    if (!answer || !std::holds_alternative<resp::AAllocRtcEngine13Response>(*answer)) return 0;
    const auto& state = std::get<resp::AAllocRtcEngine13Response>(*answer)
                            .value.to_vidoz_response_either_state_data_13;
    EXPECT_TRUE(state && state->index() == 0) << response.debug_text();
    // Index 0 is the Success alternative; the index is tested again because EXPECT_TRUE does not
    // stop the function.
    return state && state->index() == 0
               ? std::get<to_vidoz_response_either_state_data_13::SuccessVidoz13Response>(*state)
                     .value.engine_ptr
               : 0;
}

void free_engine(std::uint64_t engine) {
    client::to_vidoz_38_free_vidoz_live_engine::ToVidoz38FreeVidozLiveEngineRequest request;
    request.engine_ptr = engine;
    (void)send<req::AFreeVidozLiveEngine38Request>(request);
}

std::vector<std::string> calls(const std::string& prefix) {
    std::vector<std::string> out;
    // Matching lines keep the order of the log, and an empty prefix selects them all.
    for (const std::string& line : vidoz::standin::call_log())
        if (line.starts_with(prefix)) out.push_back(line);
    return out;
}

}  // namespace vidoz_hub_client
