/*
 * Checks the text `print` writes by giving it a handle on a pipe and reading the other end. The
 * text is read only after the writing is done, so it has to fit into the pipe's buffer.
 */
#include "tool_base/print.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::string written_by(const std::function<void(tool_base::FileHandle&)>& write) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    tool_base::FileHandle handle(ends[1]);
    write(handle);
    ::close(ends[1]);
    // With the write end closed, `read` returns 0 after the last byte; otherwise the loop would
    // block forever.
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    return text;
}

}  // namespace

TEST(ToolPrint, JoinsTheDescriptionsWithTheSeparatorAndEndsWithTheTerminator) {
    EXPECT_EQ(written_by([](auto& to) { tool_base::print(to, "a", 1); }), "a 1\n");
    EXPECT_EQ(
        written_by([](auto& to) { tool_base::print(to, std::string("x"), true, false, -42, 2.5); }),
        "x true false -42 2.5\n");
    EXPECT_EQ(written_by([](auto& to) {
                  tool_base::print(tool_base::PrintOptions{", ", ".", &to}, "a", "b");
              }),
              "a, b.");
    EXPECT_EQ(written_by([](auto& to) { tool_base::print(to); }), "\n");
}
