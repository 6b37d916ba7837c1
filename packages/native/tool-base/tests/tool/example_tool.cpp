// A small tool built from tool_base for its tests, with a prefix and event sets of its own:
//
//   example_tool events send|listen|listen-all ...        the channel's commands
//   example_tool serve [-p ID] [--answer-as TEXT]         answers in-events: ping with TEXT
//                                                         ("pong"), echo with its data, quiet
//                                                         with nothing; prints "ready", then
//                                                         "handled <event>" for each
//   example_tool emit [-p ID] EVENT [DATA]                sends an out-event without callback
//   example_tool arm [--hook-status N] [--hook-waits] [--then-exit N] [--then-fail N]
//                                                         arms the exit hook (prints "hook ran",
//                                                         with --hook-waits reads a line first,
//                                                         then leaves with N); prints "armed";
//                                                         then exit(N), or CLI::exitProcess(N)
//   example_tool unarmed                                  prints "ready" and runs the main loop
//   example_tool log --path P [--file] [--threads N] [--records N]
//                                                         records from the main thread, a
//                                                         labelled queue and N threads, the last
//                                                         right before exit(0)

#include <pthread.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "dispatch_lite/dispatch.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/event_channel.hpp"
#include "tool_base/events_commands.hpp"
#include "tool_base/logger.hpp"
#include "tool_base/main_loop.hpp"
#include "tool_base/print.hpp"

namespace {

struct ExampleTraits {
    static constexpr std::string_view prefix = "example.tool.";
    static constexpr std::array<std::string_view, 3> inEvents{"ping", "echo", "quiet"};
    static constexpr std::array<std::string_view, 2> outEvents{"onReady", "onDone"};
    static constexpr bool relayRecords = true;
};
using ExampleEvents = tool_base::EventChannel<ExampleTraits>;
using tool_base::CLI;
using tool_base::print;

void fail(const std::string& why) {
    print(CLI::standardError(), why);
    CLI::exitProcess(1);
}

void serve(const std::string& process_id, const std::string& answer_as) {
    for (std::string_view event : ExampleTraits::inEvents) {
        const std::string name(event);
        auto answering = ExampleEvents::answerEvent(
            process_id, event, [name, answer_as](tool_base::EventNotification& n) {
                print(CLI::standardOutput(), "handled", name);
                if (name == "ping") n.answer(answer_as);
                if (name == "echo") n.answer(n.getField("data"));
            });
        if (!answering) fail(answering.error());
    }
    print(CLI::standardOutput(), "ready");
    tool_base::MainLoop::shared().run();
}

void arm(int hook_status, bool hook_waits, std::optional<int> then_exit,
         std::optional<int> then_fail) {
    CLI::setOnExit([hook_status, hook_waits] {
        print(CLI::standardOutput(), "hook ran");
        if (hook_waits) {
            std::string line;
            std::getline(std::cin, line);
        }
        CLI::exitProcess(hook_status);
        print(CLI::standardOutput(), "hook left to the exit in progress");
    });
    print(CLI::standardOutput(), "armed");
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the at-exit path is what the case tries
    if (then_exit) std::exit(*then_exit);
    if (then_fail) CLI::exitProcess(*then_fail);
    tool_base::MainLoop::shared().run();
}

void log_records(const std::string& path, bool file_form, int threads, int records) {
    tool_base::Logger::setFileForm(file_form
                                       ? tool_base::Logger::FileForm::FilePath
                                       : tool_base::Logger::FileForm::DirectoryWithThroughLog);
    tool_base::Logger::setLogFilePath(path);
    tool_base::logger().info("through(processId:proxiedId:logFilePath:)", "main thread record");
    dispatch_queue_t queue = dispatch_queue_create("com.example.labelled", DISPATCH_QUEUE_SERIAL);
    dispatch_sync(queue, [] { tool_base::logger().info("record(on:)", "queue record"); });
    dispatch_release(queue);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, records] {
            if (t % 2 == 0)
                pthread_setname_np(pthread_self(), ("worker " + std::to_string(t)).c_str());
            for (int r = 0; r < records; ++r)
                tool_base::logger().error(
                    "work(index:)", "thread " + std::to_string(t) + " record " + std::to_string(r));
        });
    for (auto& worker : workers) worker.join();
    tool_base::logger().info("log(path:)", "last record before exit");
    std::exit(0);  // NOLINT(concurrency-mt-unsafe): the logger's at-exit drain is tried
}

}  // namespace

int main(int argc, char** argv) {
    ::CLI::App app("example_tool");
    app.require_subcommand(1);
    tool_base::addEventsCommands<ExampleTraits>(app);

    std::string process_id = "main";
    std::string answer_as = "pong";
    ::CLI::App* serving = app.add_subcommand("serve");
    serving->add_option("-p,--process-id", process_id);
    serving->add_option("--answer-as", answer_as);
    serving->callback([&] { serve(process_id, answer_as); });

    std::string event, data;
    ::CLI::App* emitting = app.add_subcommand("emit");
    emitting->add_option("-p,--process-id", process_id);
    emitting->add_option("event", event)->required();
    ::CLI::Option* data_option = emitting->add_option("data", data);
    emitting->callback([&] {
        auto sent = ExampleEvents::sendEvent(
            process_id, event,
            data_option->count() ? std::optional<std::string>(data) : std::nullopt);
        if (!sent) fail(sent.error());
        tool_base::CLI::exitProcess(0);
    });

    int hook_status = 7;
    bool hook_waits = false;
    std::optional<int> then_exit, then_fail;
    ::CLI::App* arming = app.add_subcommand("arm");
    arming->add_option("--hook-status", hook_status);
    arming->add_flag("--hook-waits", hook_waits);
    arming->add_option("--then-exit", then_exit);
    arming->add_option("--then-fail", then_fail);
    arming->callback([&] { arm(hook_status, hook_waits, then_exit, then_fail); });

    app.add_subcommand("unarmed")->callback([] {
        print(tool_base::CLI::standardOutput(), "ready");
        tool_base::MainLoop::shared().run();
    });

    std::string path;
    bool file_form = false;
    int threads = 8, records = 200;
    ::CLI::App* logging = app.add_subcommand("log");
    logging->add_option("--path", path)->required();
    logging->add_flag("--file", file_form);
    logging->add_option("--threads", threads);
    logging->add_option("--records", records);
    logging->callback([&] { log_records(path, file_form, threads, records); });

    try {
        app.parse(argc, argv);
    } catch (const ::CLI::ParseError& error) {
        return app.exit(error);
    }
    return 0;
}
