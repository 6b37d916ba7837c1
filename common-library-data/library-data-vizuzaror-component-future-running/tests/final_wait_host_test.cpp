#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the host with both probe plug-ins; its standard output and error, and its exit status.
std::pair<std::string, int> run_host() {
    const std::string command = std::string(TASK_PROBE_HOST) + " " + TASK_PROBE_PLUGIN_A + " " +
                                TASK_PROBE_PLUGIN_B + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return {"", -1};
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    return {text, pclose(out)};
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(FinalWaitHost, TheWaitCoversTheTasksOfEveryLibraryAndLogsTheFailure) {
    const auto [output, status] = run_host();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output;

    std::map<std::string, long long> done;
    long long returned = -1;
    std::vector<std::string> ids;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "done") {
            std::string name;
            long long at = 0;
            words >> name >> at;
            done[name] = at;
        } else if (word == "wait") {
            std::string what, result;
            words >> what >> returned >> result;
            EXPECT_EQ(result, "0") << line;
        } else if (word == "ids") {
            for (std::string id; words >> id;) ids.push_back(id);
        }
    }
    // One counter for the host and both plug-ins, from the process's first identity on.
    EXPECT_EQ(ids, (std::vector<std::string>{"+send-0", "+send-1", "+send-2", "+send-3"}));
    ASSERT_EQ(done.size(), 5u) << output;
    for (const char* name :
         {"a-short", "b-long", "b-spawner-child-0", "b-spawner-child-1", "b-spawner-child-2"})
        EXPECT_TRUE(done.count(name)) << name << "\n" << output;
    const long long last = std::max_element(done.begin(), done.end(), [](auto& x, auto& y) {
                               return x.second < y.second;
                           })->second;
    EXPECT_GE(returned, last) << output;
    EXPECT_GT(done["b-spawner-child-0"], done["b-long"]);

    // The failure: once by the spawn bridge's wrapper, once where the task center sees it end.
    const std::string failure = ", probe task failed on purpose,";
    EXPECT_EQ(count_of(output, failure), 2u) << output;
    EXPECT_EQ(count_of(output, "system_const_run_time_10::const_run_time_10 "), 1u) << output;
    EXPECT_EQ(count_of(output, "system_const_run_time_10::const_task_center "), 1u) << output;
    EXPECT_EQ(count_of(output, "wait_on_generic_10 get_next_join_future_10: ()"), 1u) << output;
    EXPECT_EQ(count_of(output, "take_wait_on_future_10, running at "), 1u) << output;
}

}  // namespace
