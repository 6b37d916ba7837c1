// The table of launched children with this test program as the child: the command line of each
// category, the exit code after the child's exit and the category freed again, refused
// categories and arguments, and two launches of one category at once.

#include "vudo_service_manager/service_process_manager.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crab_base/context_shared_enum_collection.hpp"
#include "crab_base/context_target_process_watching.hpp"
#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/files/temp_directory.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"

namespace {

using namespace vudo_service_manager;
using vizuzaror_base::park_on_future;
namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What an ended child wrote of its command line.
std::vector<std::string> recorded_arguments(const fs::path& directory, std::uint32_t pid) {
    return lines_of(directory / (std::to_string(pid) + ".args"));
}

// The command line of a running process.
std::vector<std::string> command_line(std::uint32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

// Whether the category can be launched, asked until it can or ten seconds have passed.
bool freed_again(const std::shared_ptr<ServiceProcessManager>& manager, std::int32_t type) {
    for (int i = 0; i < 1000; ++i) {
        {
            auto map = manager->m_category_process_map->try_write();
            if (map && (*map)->count(type) == 0) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ServiceProcessManagerTest : public testing::Test {
  protected:
    const std::shared_ptr<ServiceProcessManager> manager_ =
        ServiceProcessManager::once_cell_default_manager();
    const std::shared_ptr<vizuzaror_base::ContextAutoDropDirectory> directory_ =
        vizuzaror_base::ContextAutoDropDirectory::create(fs::temp_directory_path().string());

    std::string child_directory() const { return "--child-directory=" + directory_->path(); }
};

TEST_F(ServiceProcessManagerTest, ADownloaderGetsItsCommandLineAndItsExitCodeFreesTheCategory) {
    auto launched = park_on_future(ServiceProcessManager::launch_category_process(
        manager_, 12, {child_directory(), "--child-exit=3", "--log-level=debug"}));
    ASSERT_TRUE(launched.has_value()) << launched.error().detailed();
    std::vector<std::string> expected = {
        vizuzaror_base::ConstValueDirectory::get_current_exec_path()};
    for (std::string& setting :
         crab_base::ContextSharedEnumCollectionMethod::default_element_argument_vector())
        expected.push_back(setting);
    expected.push_back("--process-category=WebClientUdpDownloader");
    expected.push_back(child_directory());
    expected.push_back("--child-exit=3");
    expected.push_back("--log-level=debug");
    expected.push_back("--target-watching-process-id=" +
                       crab_base::ContextSharedElementTargetProcessWatchingIdConfig::
                           once_cell_element_arc_default()
                               ->to_console_argument_value());
    EXPECT_FALSE(launched->m_std_out.has_value());
    const auto code = park_on_future(std::move(launched->m_child_exit_code_receiver));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, std::optional<std::int32_t>(3));
    const auto arguments = recorded_arguments(directory_->path(), launched->m_child_id);
    ASSERT_EQ(arguments.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.end() - 1), expected);
    EXPECT_TRUE(arguments.back().starts_with("--service-process-id=")) << arguments.back();
    EXPECT_TRUE(freed_again(manager_, 12));
}

TEST_F(ServiceProcessManagerTest, AChildEndedByASignalHasNoExitCode) {
    auto launched = park_on_future(ServiceProcessManager::launch_category_process(
        manager_, 100, {child_directory(), "--child-signal=1"}));
    ASSERT_TRUE(launched.has_value()) << launched.error().detailed();
    const auto code = park_on_future(std::move(launched->m_child_exit_code_receiver));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, std::nullopt);
    EXPECT_TRUE(freed_again(manager_, 100));
}

TEST_F(ServiceProcessManagerTest, RefusedCategoriesAndArgumentsStartNothing) {
    struct Case {
        std::int32_t type;
        std::vector<std::string> arguments;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {11, {}, "WebClientServiceManager should not child spawned"},
        {1, {}, "WebClientVideoRenderWebpage should not child spawned"},
        {-100, {}, "WebClientUnknown should not child spawned"},
        {12, {" --crash-passer=00"}, "launch argument sets crash-passer"},
        {0, {"--target-watching-process-id=1"}, "launch argument sets target-watching-process-id"},
        {100, {"--service-process-id=11:1"}, "launch argument sets service-process-id"}};
    for (const Case& c : cases) {
        auto launched = park_on_future(
            ServiceProcessManager::launch_category_process(manager_, c.type, c.arguments));
        ASSERT_FALSE(launched.has_value()) << c.refusal;
        EXPECT_NE(launched.error().detailed().find(c.refusal), std::string::npos)
            << launched.error().detailed();
        auto map = manager_->m_category_process_map->try_write();
        ASSERT_TRUE(map.has_value());
        EXPECT_TRUE((*map)->empty());
    }
    EXPECT_TRUE(fs::is_empty(directory_->path()));
}

TEST_F(ServiceProcessManagerTest, OfTwoLaunchesOfALiveEngineAtOnceOneIsRefused) {
    auto both = park_on_future(vizuzaror_base::join(
        ServiceProcessManager::launch_category_process(manager_, 0, {child_directory()}),
        ServiceProcessManager::launch_category_process(manager_, 0, {child_directory()})));
    auto& first = std::get<0>(both);
    auto& second = std::get<1>(both);
    ASSERT_NE(first.has_value(), second.has_value());
    auto& started = first ? *first : *second;
    const auto& refused = first ? second.error() : first.error();
    EXPECT_NE(refused.detailed().find("category process already launched: "
                                      "WebClientVidozTencentVolcanoFaceEngineLive, process id: " +
                                      std::to_string(started.m_child_id)),
              std::string::npos)
        << refused.detailed();
    // The live engine's output is piped to the table's caller.
    EXPECT_TRUE(started.m_std_out.has_value());
    EXPECT_TRUE(started.m_std_err.has_value());
    const auto arguments = command_line(started.m_child_id);
    ASSERT_FALSE(arguments.empty());
    EXPECT_TRUE(arguments.back().starts_with("--target-watching-process-id=")) << arguments.back();
    ASSERT_EQ(::kill(static_cast<pid_t>(started.m_child_id), SIGKILL), 0);
    (void)park_on_future(std::move(started.m_child_exit_code_receiver));
    EXPECT_TRUE(freed_again(manager_, 0));
}

}  // namespace
