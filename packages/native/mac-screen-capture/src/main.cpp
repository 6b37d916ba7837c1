// VTCaptureCLI: records a display into MP4 chunks, lists what it can record, and talks to the
// recording through the event channel.

#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>

#include "mac_screen_capture/capture_events.hpp"
#include "mac_screen_capture/list_commands.hpp"
#include "mac_screen_capture/record.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/events_commands.hpp"
#include "tool_base/print.hpp"

int main(int argc, char** argv) {
    // A write to a reader that has gone (the X server, the interface's end of a pipe) is an
    // error for the writer, not the end of the recording.
    std::signal(SIGPIPE, SIG_IGN);
    ::CLI::App app("", "ravuzi.zivudare.Rorori");
    app.require_subcommand(1);
    mac_screen_capture::addListCommands(app);

    std::string processId = "main";
    std::string options;
    ::CLI::App* recording =
        app.add_subcommand("record", "Start a recording with the given options.");
    recording->add_option("-p,--process-id", processId, "The ID to use for this process")
        ->capture_default_str();
    recording
        ->add_option("options", options, "Stringified JSON object with options passed to Capture")
        ->required();
    recording->callback([&] { mac_screen_capture::record(options, processId); });

    tool_base::addEventsCommands<mac_screen_capture::CaptureTraits>(app);

    try {
        app.parse(argc, argv);
    } catch (const ::CLI::ParseError& error) {
        return app.exit(error);
    } catch (const std::exception& error) {
        tool_base::print(tool_base::CLI::standardError(), "Error:", error.what());
        return 1;
    }
    return 0;
}
