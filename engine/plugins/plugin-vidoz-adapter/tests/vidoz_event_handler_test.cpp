// The event handler in this process, apart from the plug-in, with the plug-in's log entry in
// this file recording each text: the second handler (flag 1), which the SDK never calls, sends
// its plain join as the connection's channel and logs both texts; the main handler does not.
// No command hub is staged here, so each send is refused at once and its context freed.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vidoz_adapter_entries.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace {

std::mutex g_lock;
std::vector<std::string> g_logs;

std::vector<std::string> take_logs() {
    std::lock_guard guard(g_lock);
    return std::exchange(g_logs, {});
}

bool logged(const std::vector<std::string>& logs, const std::string& text) {
    for (const auto& line : logs)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" void plugin_g_vidoz_adapter_29_0_print_log_with_level_integer(const std::uint8_t* text,
                                                                         std::size_t length,
                                                                         std::uint64_t) {
    std::lock_guard guard(g_lock);
    g_logs.emplace_back(reinterpret_cast<const char*>(text), length);
}

namespace {

TEST(VidozEventHandler, TheSecondHandlersPlainJoinNamesTheChannelAsAConnectionsAndLogsBoth) {
    const struct {
        std::int32_t flag;
        const char* member;
        bool ex_text;
        const char* other;
    } cases[] = {{0, "ChannelDataInfo(", false, "ChannelDataExInfo("},
                 {1, "ChannelDataExInfo(", true, "ChannelDataInfo("}};
    for (const auto& c : cases) {
        take_logs();
        vidoz_adapter::VidozRtcEventHandler handler(nullptr, c.flag);
        handler.onJoinChannelSuccess("room-a", 5, 9);
        const auto logs = take_logs();
        EXPECT_TRUE(logged(logs,
                           "VidozRtcEventHandler onJoinChannelSuccess, channel: room-a, "
                           "uid: 5, elapsed: 9"))
            << c.flag;
        EXPECT_EQ(logged(logs,
                         "VidozRtcEventHandler onJoinChannelSuccess from ex handler, "
                         "channel: room-a, uid: 5, elapsed: 9"),
                  c.ex_text)
            << c.flag;
        EXPECT_TRUE(logged(logs, c.member)) << c.flag;
        EXPECT_FALSE(logged(logs, c.other)) << c.flag;
        EXPECT_TRUE(logged(logs, "channel_info_deprecated: Some(")) << c.flag;
    }
}

}  // namespace
