// The guide's plug-in, reached as every caller reaches a plug-in: through its proxy stub, which
// finds the library beside this program, hands it the registry and calls the entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vudo_base/plugin_entry_points.hpp"

namespace {

std::int32_t keep_answer(void* ctx, const std::uint8_t* data, std::size_t len) {
    static_cast<std::string*>(ctx)->assign(reinterpret_cast<const char*>(data), len);
    return 0;
}

TEST(PluginGuide, TheExamplePluginAnswersItsEntryThroughTheStub) {
    for (const std::string request : {"hello", "", "again"}) {
        std::string answer;
        EXPECT_EQ(plugin_r_live_unified_z_10_0_process_to_live_zgo_client_request(
                      reinterpret_cast<const std::uint8_t*>(request.data()), request.size(),
                      &answer, &keep_answer),
                  0);
        EXPECT_EQ(answer, "answered: " + request);
    }
}

TEST(PluginGuide, AnEntryThatTheExampleDoesNotDefineFailsAtTheStub) {
    const std::uint8_t data[] = {1};
    EXPECT_EQ(plugin_r_live_unified_z_20_0_allow_process_video_buffer(data, sizeof data), -1);
}

}  // namespace
