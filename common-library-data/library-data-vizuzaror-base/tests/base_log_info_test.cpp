// The texts of a record that need no log file: the outside filter, the process text, the time
// text, and the back-trace.
#include "vizuzaror_base/logging/base_log_info.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace {

using vizuzaror_base::BaseLogBuilder;
using vizuzaror_base::BaseLogInfo;
using vizuzaror_base::LogLevel;

// At info and below, the outside paths listed here are dropped. A warning from such a path is
// dropped only for certain file names: context.h goes, but context_other.h stays. Errors stay even
// when their file name would drop a warning, and an empty path counts as inside.
TEST(BaseLogInfo, OutsideFilterKeepsErrorsAndMostWarnings) {
    struct Case {
        LogLevel level;
        const char* file;
        bool dropped;
    };
    const Case cases[] = {
        {LogLevel::Info, "common-library-data/library-data-vizuzaror-base/src/x.cpp", false},
        {LogLevel::Trace, "engine/host/main.cpp", false},
        {LogLevel::Info, "/usr/include/boost/asio/detail/impl.hpp", true},
        {LogLevel::Debug, "/b/github.com/sdk/src/room.cpp", true},
        {LogLevel::Trace, "/b/deb.debian.org/pool/x.cc", true},
        {LogLevel::Warn, "/b/github.com/sdk/src/room.cpp", false},
        {LogLevel::Warn, "/b/github.com/sdk/src/collector.cpp", true},
        {LogLevel::Warn, "/usr/include/x/segment.hpp", true},
        {LogLevel::Warn, "/usr/include/x/context.h", true},
        {LogLevel::Warn, "/usr/include/x/inline_origins.cc", true},
        {LogLevel::Warn, "/usr/include/x/context_other.h", false},
        {LogLevel::Error, "/b/github.com/sdk/src/collector.cpp", false},
        {LogLevel::Error, "/usr/include/x/segment.hpp", false},
        {LogLevel::Warn, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseLogInfo::outside_record_dropped(c.level, c.file), c.dropped)
            << c.file << " " << static_cast<int>(c.level);
}

// The text has the form pid-name-tid-executable. On Linux the first thread's id equals the process
// id, so the pid shows up twice, around the name main.
TEST(BaseLogInfo, ProcTextNamesProcessThreadAndExecutable) {
    const std::string pid = std::to_string(::getpid());
    const std::string exe = "vizuzaror_base_tests";
    // gtest runs the tests on the process's first thread.
    EXPECT_EQ(BaseLogInfo::proc_string(), pid + "-main-" + pid + "-" + exe);

    std::string named, unnamed, named_tid;
    // A new Linux thread inherits the name of its creator, yet before it is named the expected
    // text has no name part at all, only pid, tid and executable.
    std::thread([&] {
        unnamed = BaseLogInfo::proc_string();
        ::pthread_setname_np(::pthread_self(), "log-worker");
        named = BaseLogInfo::proc_string();
        // The thread id has to be read on the thread itself; join then makes the three strings
        // ready to be read outside.
        named_tid = std::to_string(::gettid());
    }).join();
    EXPECT_EQ(unnamed, pid + "-" + named_tid + "-" + exe);
    EXPECT_EQ(named, pid + "-log-worker-" + named_tid + "-" + exe);
}

// The offset is part of the expected text, so the result must not depend on the time zone of the
// machine.
TEST(BaseLogInfo, TimeTextIsTheCurrentMicrosecondAtTheFixedOffset) {
    const auto reference = [] {
        return *vizuzaror_base::CrossedTimeString::current_time_local_or_utc()
                    .to_time_string_ltc_micro_offset();
    };
    // All texts have fixed-width fields, running from year to microsecond, and the same offset, so
    // comparing them as strings compares them as times.
    std::string previous = reference();
    // Across many readings (and so across second boundaries now and then) each text lies
    // between the framework clock's readings around it.
    for (int i = 0; i < 2000; ++i) {
        const std::string text = BaseLogInfo::log_time_now();
        const std::string after = reference();
        ASSERT_THAT(text,
                    ::testing::MatchesRegex(
                        "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{6}\\+0800"));
        // Equal texts are allowed, because two readings can fall within the same microsecond.
        ASSERT_LE(previous, text);
        ASSERT_LE(text, after);
        // The later bound becomes the next round's lower bound, which chains all the readings into
        // one rising sequence.
        previous = after;
    }
}

// The trace must hold this test's own name and source path, so it depends on symbols and line
// information being available to the running binary.
TEST(BaseLogBuilder, BackTraceNamesTheCallersCleaned) {
    const std::string trace = BaseLogBuilder::back_trace_string();
    EXPECT_THAT(trace, ::testing::HasSubstr("BackTraceNamesTheCallersCleaned"));
    EXPECT_THAT(trace, ::testing::HasSubstr("vizuzaror-base/tests/base_log_info_test.cpp"));
    // The directory library-data-vizuzaror-base has to appear as vizuzaror-base, with its prefix
    // cut off.
    EXPECT_THAT(trace, ::testing::Not(::testing::HasSubstr("library-data-")));
}

}  // namespace
