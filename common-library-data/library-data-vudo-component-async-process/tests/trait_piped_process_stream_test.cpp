#include "vudo_async_process/trait_piped_process_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_test_support.hpp"
#include "vudo_async_process/process_command.hpp"

namespace {

using namespace process_test;

struct Piped {
    ProcessChild child;
    UnboundedReceiver<std::string> lines;
};

Piped piped_shell(const std::string& script) {
    ProcessCommand command("sh");
    command.arg("-c").arg(script).std_out(StdioSetting::Piped).kill_on_drop(true);
    auto child = command.spawn();
    EXPECT_TRUE(child.has_value());
    auto lines = TraitPipedProcessStream::read_piped(*child->take_std_out());
    EXPECT_TRUE(lines.has_value());
    return {std::move(*child), std::move(*lines)};
}

Task<std::vector<std::string>> all_lines(UnboundedReceiver<std::string>& receiver) {
    std::vector<std::string> lines;
    while (auto line = co_await receiver.recv()) lines.push_back(std::move(*line));
    co_return lines;
}

TEST(ReadPiped, LinesKeepTheirLineFeedsAndTheChannelEndsWithTheStream) {
    struct Case {
        std::string script;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"printf 'a\\nb'", {"a\n", "b"}},
        {"printf '\\n'", {"\n"}},
        {"true", {}},
        {"printf 'x\\r\\ny\\n'", {"x\r\n", "y\n"}},
        {"printf 'ok\\377\\376\\n'", {"ok\xEF\xBF\xBD\xEF\xBF\xBD\n"}},
    };
    for (const Case& c : cases) {
        auto piped = piped_shell(c.script);
        EXPECT_EQ(run(all_lines(piped.lines)), c.lines) << c.script;
    }
}

TEST(ReadPiped, ALineLongerThanTheReadBufferArrivesWhole) {
    auto piped = piped_shell("head -c 20000 /dev/zero | tr '\\0' 'x'; printf '\\nend'");
    const auto lines = run(all_lines(piped.lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(20000, 'x') + "\n");
    EXPECT_EQ(lines[1], "end");
}

TEST(ReadPiped, AChildWhoseLinesNobodyReadsAnyMoreNeitherStallsNorMeetsAClosedPipe) {
    ProcessCommand command("sh");
    // Far more than a pipe holds, written only once the receiver has gone.
    // A writer that meets a closed pipe dies of SIGPIPE, and the shell exits with 141.
    command.arg("-c").arg("read go; yes line | head -n 300000");
    command.std_in(StdioSetting::Piped).std_out(StdioSetting::Piped).kill_on_drop(true);
    auto child = command.spawn();
    ASSERT_TRUE(child.has_value());
    auto lines = TraitPipedProcessStream::read_piped(*child->take_std_out());
    ASSERT_TRUE(lines.has_value());
    { auto gone = std::move(*lines); }
    ASSERT_TRUE(run(child->take_std_in()->write_all("go\n")).has_value());
    const auto status = run(child->wait());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code(), 0) << status->debug_text(false);
}

}  // namespace
