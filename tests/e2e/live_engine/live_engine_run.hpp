#pragma once
// The live engine under the real engine-host for the end-to-end tests: a stage of the fixture
// plug-ins with some real plug-ins in their place, and a run in which a Node client script talks
// to the engine over its hub (live_engine_client.js of packages/hub-client) while the host serves
// in its live-engine role; the host is stopped once the client is done. The clients print each
// answer of their table after a line "=== <case name>", which the table checks read back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host_stage.hpp"
#include "test_support.hpp"

namespace live_engine_e2e {

namespace fs = std::filesystem;
using engine_host_e2e::HostRun;
using engine_host_e2e::HostStage;

struct RealPlugin {
    std::string name;  // the fixture it stands in for
    std::string file;  // the built plug-in
};

inline std::unique_ptr<HostStage> live_stage(const std::vector<RealPlugin>& real) {
    std::vector<std::string> fixtures;
    for (const auto& name : engine_host_e2e::all_fixtures())
        if (std::ranges::none_of(real, [&](const RealPlugin& p) { return p.name == name; }))
            fixtures.push_back(name);
    auto stage = std::make_unique<HostStage>(fixtures);
    for (const auto& plugin : real)
        fs::create_symlink(plugin.file,
                           stage->dir() / engine_host_e2e::fixture_file_name(plugin.name));
    return stage;
}

// The host's process id, from the name of its hub's port file.
inline std::optional<pid_t> host_pid(const HostStage& stage) {
    const std::regex name("server-port-info-0-([0-9]+)\\.txt");
    std::smatch found;
    for (const auto& entry : fs::recursive_directory_iterator(stage.root())) {
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, found, name)) return std::stoi(found[1]);
    }
    return std::nullopt;
}

// The text of every file below the stage's root whose name is `name`, or of every file.
inline std::string files_below(const HostStage& stage, const std::string& name = "") {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(stage.root()))
        if (entry.is_regular_file() && (name.empty() || entry.path().filename() == name))
            text += engine_host_e2e::read_file(entry.path());
    return text;
}

struct ClientRun {
    HostRun host;
    std::string client;  // the script's standard output and error
};

// Runs the host with its records at info while `node <script> <root>` runs; `while_serving`, when
// given, runs on the client's thread after the script has ended and before the host is stopped.
inline ClientRun run_with_client(const HostStage& stage, const std::string& script,
                                 const std::function<void()>& while_serving = {}) {
    // NOLINTBEGIN(concurrency-mt-unsafe): set before the client's thread starts.
    setenv("HUB_CLIENT", HUB_CLIENT, 1);
    setenv("PROTO_ROOT", VIRAV_PROTO_ROOT, 1);
    setenv("PROTOC", VIRAV_PROTOC, 1);
    // NOLINTEND(concurrency-mt-unsafe)
    ClientRun run;
    std::atomic<bool> done{false};
    std::thread client([&] {
        run.client = test_support::run_command(std::string("node ") + LIVE_ENGINE_SCRIPTS + "/" +
                                               script + " " + stage.root().string() + " 2>&1");
        if (while_serving) while_serving();
        done = true;
    });
    run.host =
        stage.run_until({"--log-level=info"}, [&](const std::string&) { return done.load(); });
    client.join();
    return run;
}

// The client's output for the case `name`: from its "=== name" line to the next case's.
inline std::string answer_of(const std::string& out, const std::string& name) {
    const std::string head = "=== " + name + "\n";
    const std::size_t at = out.find(head);
    if (at == std::string::npos) return "";
    const std::size_t from = at + head.size();
    return out.substr(from, out.find("===", from) - from);
}

// The rank of the first log record whose text begins with `heading` and holds `holding` (none:
// ""): a record is its JSON head (with its "rank") followed by its text.
inline std::string record_rank(const std::string& logs, const std::string& heading,
                               const std::string& holding) {
    const std::regex record("\"rank\": \"(\\w+)\"\n\\}\n");
    for (auto it = std::sregex_iterator(logs.begin(), logs.end(), record);
         it != std::sregex_iterator(); ++it) {
        const std::size_t text = it->position() + it->length();
        const std::string_view body =
            std::string_view(logs).substr(text, logs.find("\n}\n", text) - text);
        if (body.starts_with(heading) && body.find(holding) != std::string_view::npos)
            return (*it)[1];
    }
    return "";
}

// One case of a client's table: a text its answer holds (none: the answer holds no failure
// text), and the call it leaves in the SDK stand-in's log (none: no call to look for).
struct CommandCase {
    const char* name;
    const char* answer;
    const char* call;
};

// Each case's answer came under its own context and holds its text, and each call is in the
// stand-in's log after the calls of the cases before it.
inline void expect_answers_and_calls(std::span<const CommandCase> cases, const std::string& client,
                                     const std::string& sdk_log) {
    std::size_t from = 0;
    for (const CommandCase& c : cases) {
        const std::string answer = answer_of(client, c.name);
        EXPECT_NE(answer.find(std::string("context_id: \"") + c.name + "\""), std::string::npos)
            << c.name << "\n"
            << client;
        if (c.answer != nullptr) {
            EXPECT_NE(answer.find(c.answer), std::string::npos) << c.name << "\n" << answer;
        } else {
            EXPECT_EQ(answer.find("debug_message"), std::string::npos) << c.name << "\n" << answer;
        }
        if (c.call == nullptr) continue;
        const std::size_t at = sdk_log.find(c.call, from);
        EXPECT_NE(at, std::string::npos) << c.name << ": " << c.call << "\n" << sdk_log;
        if (at != std::string::npos) from = at;
    }
}

}  // namespace live_engine_e2e
