#pragma once
// An engine-host stage with the real command hub plug-in in place of its fixture and, when told,
// without one more fixture.

#include <memory>
#include <string>
#include <vector>

#include "host_stage.hpp"

inline std::unique_ptr<engine_host_e2e::HostStage> real_hub_stage(
    const std::string& left_out = "") {
    std::vector<std::string> fixtures;
    for (const auto& name : engine_host_e2e::all_fixtures())
        if (name != "plugin-command-hub" && name != left_out) fixtures.push_back(name);
    auto stage = std::make_unique<engine_host_e2e::HostStage>(fixtures);
    std::filesystem::create_symlink(
        COMMAND_HUB_PLUGIN,
        stage->dir() / engine_host_e2e::fixture_file_name("plugin-command-hub"));
    return stage;
}
