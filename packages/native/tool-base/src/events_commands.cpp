/*
 * Adds a group of event subcommands to a tool: one posts an event to a process, one waits for a
 * named event and one prints the declared out-events as they come. Parsing fills option objects
 * that the callbacks share, and each callback then hands them to its run function. The run
 * functions register their observers first and enter the shared main loop afterwards, where
 * answers, timeouts and incoming events are handled. A waiting send and a listen with the exit
 * flag finish by exiting the process from inside a handler.
 */
#include "tool_base/events_commands.hpp"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "tool_base/cli.hpp"
#include "tool_base/logger.hpp"
#include "tool_base/main_loop.hpp"
#include "tool_base/print.hpp"

namespace tool_base {
namespace {

// How long a waiting send waits for an answer when --timeout does not say.
constexpr double kDefaultAnswerTimeoutSeconds = 10;

struct SendOptions {
    bool wait = true;
    double timeout = kDefaultAnswerTimeoutSeconds;  // seconds; 0 waits without a bound
    std::string processId = "main";
    std::string event;
    std::string data;
};

struct ListenOptions {
    bool exit = false;
    std::string processId = "main";
    std::string event;
};

// A channel that cannot be reached ends the command with an error line and status 1.
void fail(const std::string& why) {
    print(CLI::standardError(), "events: " + why);
    CLI::exitProcess(1);
}

// Posts the event with an answer callback, then sits in the main loop until that callback or the
// timer exits the process. The data is passed as an absent value when with_data is false, so an
// omitted argument stays distinct from an empty one.
void run_send(const ChannelDescription& description, const SendOptions& options, bool with_data) {
    auto sent =
        channel::send_event(description, options.processId, options.event,
                            with_data ? std::optional<std::string>(options.data) : std::nullopt,
                            [](EventNotification& answer) {
                                // An answer without data prints nothing but still counts as
                                // success, with status 0.
                                if (auto data = answer.getField("data"))
                                    print(CLI::standardOutput(), *data);
                                CLI::exitProcess(0);
                            });
    if (!sent) return fail(sent.error());
    if (!options.wait) CLI::exitProcess(0);
    // An event that nobody answers (no tool uses the identifier, or it ended) ends the wait. A
    // bound past what the clock counts in nanoseconds (some 292 years) is no bound; converted,
    // it would overflow and end the wait at once.
    const std::chrono::duration<double> bound(options.timeout);
    // A timeout of 10 becomes a timer of 10,000,000,000 ns. 0 sets no timer, and neither does
    // 1e10, which lies above the roughly 9.2e9 seconds that nanoseconds can hold.
    if (options.timeout > 0 && bound < std::chrono::nanoseconds::max())
        MainLoop::shared().after(
            std::chrono::duration_cast<std::chrono::nanoseconds>(bound),
            [name = channel::event_name(description, options.processId, options.event),
             timeout = options.timeout] {
                fail(fmt::format("no answer to {} within {} s", name, timeout));
            });
    MainLoop::shared().run();
}

// Prints the data of each matching event and keeps listening. With the exit flag, the first event
// is also answered and ends the process with status 0.
void run_listen(const ChannelDescription& description, const ListenOptions& options) {
    const bool exit_after = options.exit;
    const bool relay = description.relayRecords;
    auto listening = channel::answer_event(description, options.processId, options.event,
                                           [exit_after, relay](EventNotification& event) {
                                               if (auto data = event.getField("data"))
                                                   print(CLI::standardOutput(), *data);
                                               if (!exit_after) return;
                                               if (relay)
                                                   logger().info("run()", "receive exit event");
                                               // The answer must go out before the exit, or a
                                               // sender waiting for it would run into its timeout.
                                               event.answer();
                                               CLI::exitProcess(0);
                                           });
    if (!listening) return fail(listening.error());
    MainLoop::shared().run();
}

// Registers one observer for each declared out-event and then serves them from a single loop. One
// failed registration ends the command, so it never runs with only part of the events observed.
void run_listen_all(const ChannelDescription& description, const std::string& processId) {
    for (std::string_view event : description.outEvents) {
        // The observer runs long after this iteration, so it captures a string of its own.
        const std::string name(event);
        auto observed = distributed_notifications::NotificationCenter::defaultCenter().addObserver(
            channel::event_name(description, processId, event),
            [name](const distributed_notifications::Notification& n) {
                EventNotification wrapper(n);
                // Output of several events is mixed here, so the name comes first, and an event
                // without data still shows up by its name.
                if (auto data = wrapper.getField("data"))
                    print(CLI::standardOutput(), name, *data);
                else
                    print(CLI::standardOutput(), name);
                wrapper.answer();
            });
        if (!observed) return fail(observed.error());
    }
    MainLoop::shared().run();
}

std::vector<std::string> names_of(std::span<const std::string_view> cases) {
    return std::vector<std::string>(cases.begin(), cases.end());
}

}  // namespace

// CLI11 keeps references to the bound variables and parses only after this function has returned.
// The options therefore live in shared pointers that the callbacks capture; locals would dangle by
// then.
void addEventsCommands(::CLI::App& root, const ChannelDescription& description) {
    ::CLI::App* events = root.add_subcommand("events");
    // Exactly one subcommand has to be given; the group alone is a parse error.
    events->require_subcommand(1);

    auto send_options = std::make_shared<SendOptions>();
    ::CLI::App* send = events->add_subcommand("send", "Send an event to the given process.");
    // The negated name stores false. With both given the last one wins, so --wait --no-wait does
    // not wait.
    send->add_flag("--wait,!--no-wait", send_options->wait, "Wait for event to be received")
        ->multi_option_policy(::CLI::MultiOptionPolicy::TakeLast);
    send->add_option("-p,--process-id", send_options->processId, "The ID of the target process")
        ->capture_default_str();
    send->add_option("--timeout", send_options->timeout,
                     "Seconds to wait for the answer, then fail (0: no limit)")
        ->capture_default_str()
        ->check(::CLI::NonNegativeNumber)
        ->check(::CLI::Validator(
            // "nan" parses, and is neither below 0 nor a bound.
            [](const std::string& text) {
                // CLI11 takes a non-empty result as the rejection message.
                return std::isnan(std::strtod(text.c_str(), nullptr))
                           ? "Value " + text + " is not a number of seconds"
                           : std::string();
            },
            ""));
    send->add_option("event", send_options->event,
                     "Name of the event to send. Can be one of:\n" +
                         asCommaSeparatedList(description.inEvents))
        ->required()
        ->check(::CLI::IsMember(names_of(description.inEvents)));
    ::CLI::Option* data = send->add_option("data", send_options->data, "Data to pass to the event");
    // The count tells whether the argument was present at all, which the string alone cannot: it
    // is empty both when omitted and when given as empty.
    send->callback([description, send_options, data] {
        run_send(description, *send_options, data->count() > 0);
    });

    auto listen_options = std::make_shared<ListenOptions>();
    ::CLI::App* listen =
        events->add_subcommand("listen", "Listen to an outcoming event for the given process.");
    listen->add_flag("--exit", listen_options->exit, "Exit after receiving the event once");
    listen->add_option("-p,--process-id", listen_options->processId, "The ID of the target process")
        ->capture_default_str();
    listen
        ->add_option("event", listen_options->event,
                     "Name of the event to listen for. Can be one of:\n" +
                         asCommaSeparatedList(description.outEvents))
        ->required()
        ->check(::CLI::IsMember(names_of(description.outEvents)));
    listen->callback([description, listen_options] { run_listen(description, *listen_options); });

    auto all_process = std::make_shared<std::string>("main");
    ::CLI::App* listen_all = events->add_subcommand(
        "listen-all", "Listen to all outcoming events for the given process.");
    listen_all->add_option("-p,--process-id", *all_process, "The ID of the target process")
        ->capture_default_str();
    listen_all->callback([description, all_process] { run_listen_all(description, *all_process); });
}

}  // namespace tool_base
