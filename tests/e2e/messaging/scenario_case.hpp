#pragma once

// Runs one case of a Node scenario script of this folder (messaging_scenarios.js,
// online_scenarios.js, typed_scenarios.js) with the extra environment entries given: the script
// starts hub-role-host in a data root of its own, made empty for the case and removed after it,
// and plays the hub's other side. Returns "" when the case passed, else its exit status and
// output.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_process.hpp"

namespace messaging_e2e {

inline std::string run_scenario(const std::string& script, const std::string& name,
                                const std::vector<std::string>& extra_env = {}) {
    const auto root = std::filesystem::path(::testing::TempDir()) /
                      (script + "-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string("HUB_ROLE_HOST=") + HUB_ROLE_HOST);
    env.push_back(std::string("HUB_CLIENT=") + HUB_CLIENT);
    env.push_back("PROTOC=" VIRAV_PROTOC);
    env.push_back(std::string("PROTO_ROOT=") + VIRAV_PROTO_ROOT);
    env.push_back("VIRAV_DATA_ROOT=" + root.string());
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    const auto out = test_support::run_capture(
        {"/usr/bin/env", "node", std::string(MESSAGING_SCRIPTS) + "/" + script + "_scenarios.js",
         name},
        &env);
    std::filesystem::remove_all(root);
    if (!WIFEXITED(out.status) || WEXITSTATUS(out.status) != 0)
        return "case failed (" + std::to_string(out.status) + "):\n" + out.out;
    return "";
}

}  // namespace messaging_e2e
