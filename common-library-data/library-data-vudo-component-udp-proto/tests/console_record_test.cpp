// The console record's texts: the speed text and the progress line of the example download.

#include <gtest/gtest.h>

#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/console_extra_info_context.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/speed_compute.hpp"

namespace {

using vudo_udp_proto::ConsoleExtraInfoContext;
using vudo_udp_proto::SpeedCompute;

TEST(SpeedCompute, TheAverageRateDurationAndSize) {
    // A MB here is 1,048,576 bytes: 52,428,800 bytes are 50 MB, and over 10,000,000 microseconds,
    // or 10 seconds, that makes 5 MB per second.
    EXPECT_EQ((SpeedCompute{10'000'000, 52'428'800}.debug_string()),
              "speed [5.000 MB(s)]/s, duration 10.000 sec(s), finished size: 50.000 MB(s)");
    // A duration of 0 divides as one microsecond.
    EXPECT_EQ((SpeedCompute{0, 1}.debug_string()),
              "speed [0.954 MB(s)]/s, duration 0.000 sec(s), finished size: 0.000 MB(s)");
}

TEST(ConsoleExtraInfoContext, TheExampleLineByteForByte) {
    auto record = ConsoleExtraInfoContext::from_file_name_and_interval_micro_sec(
        "/downloads/setup.pkg", "https://cdn.test/setup.pkg?token=abc");
    // Only the value of the token is replaced; its name and the rest of the address stay readable
    // in the debug path.
    EXPECT_EQ(record.m_debug_web_path, "https://cdn.test/setup.pkg?token=<redacted>");
    EXPECT_EQ(record.m_notify_interval_micro_sec, 15'000'000u);
    EXPECT_EQ(record.m_max_wait_buffer_micro_sec, 32'000'000u);
    record.m_stream_buffer_count = 12;
    record.m_disk_io_count = 3;
    const ConsoleExtraInfoContext::SpeedInfo info{
        SpeedCompute{10'000'000, 52'428'800}.debug_string(),
        ConsoleExtraInfoContext::rate_text(52'428'800, 52'428'800), ", finished"};
    EXPECT_EQ(
        record.progress_line(info, "setup.pkg"),
        "receive detail: speed [5.000 MB(s)]/s, duration 10.000 sec(s), finished size: 50.000 "
        "MB(s), receive_count:       12, disk_io:    3, setup.pkg, finished rate: 100.00%, "
        "finished");
    // A total of 0 is not treated specially: the floating-point division gives infinity, printed
    // as "inf" and padded to the width of "100.00".
    EXPECT_EQ(ConsoleExtraInfoContext::rate_text(1, 0), ", finished rate:    inf%");
    // Nine digits are wider than the eight columns of the count. The field grows and the line gets
    // longer, but no digit is cut off. Empty rate and ending texts leave no stray commas.
    record.m_stream_buffer_count = 123'456'789;
    EXPECT_EQ(record.progress_line({"s", "", ""}, "f"),
              "receive detail: s, receive_count: 123456789, disk_io:    3, f");
}

}  // namespace
