#pragma once
// A test's body in a fresh process of its test program: gtest's threadsafe death-test child,
// which starts the program anew and runs only the current test. For tests that need the state a
// process has before its first call (a setting that is resolved once, a throttled printer's idle
// key, a plug-in's statics), whatever the tests before them did in the same program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace test_support {

// Runs `body` in the child and fails the test unless the body returned with no failed
// assertion. The child reports no result of its own, so it writes its failures on its standard
// error, which the test's failure shows.
template <class Body>
void in_fresh_process(Body&& body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            for (int i = 0; i < result->total_part_count(); ++i) {
                const auto& part = result->GetTestPartResult(i);
                if (part.failed())
                    std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "",
                                 part.line_number(), part.message());
            }
            std::fflush(nullptr);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace test_support
