// AudioRelayCLI: the command tree (list, through, events) on CLI11.

#include <CLI/CLI.hpp>
#include <charconv>
#include <string>

#include "audio_relay/through_events.hpp"
#include "list_command.hpp"
#include "through_run.hpp"
#include "tool_base/events_commands.hpp"

namespace {

// Only "true" or "false" (CLI11 would read yes, on and 1 as well).
std::string boolean_text(std::string& text) {
    // CLI11 takes an empty string as a pass and other text as the error message to show.
    return text == "true" || text == "false" ? std::string() : "expects true or false";
}

// Only a 32-bit unsigned decimal (CLI11 would read 0x, 0o and 0b forms as well).
std::string unsigned_decimal(std::string& text) {
    UInt32 value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts no sign, space or prefix and reports 4294967296 as out of range.
    // Requiring `stop` to reach the end also rejects "12a", where parsing halts after 12.
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    return !text.empty() && error == std::errc() && stop == end
               ? std::string()
               : "expects a 32-bit unsigned decimal";
}

}  // namespace

int main(int argc, char** argv) {
    ::CLI::App app("", "veltrano.audio.helper");
    app.require_subcommand(1);

    // The options write into these locals by reference and the callbacks read them during parse,
    // so they must stay in scope until parse returns.
    bool wait = true;
    std::string list_process_id = "main";
    std::string is_input = "false";
    ::CLI::App* list =
        app.add_subcommand("list", "List available audio devices with the given options.");
    list->add_flag("--wait,!--no-wait", wait, "Wait for event to be received");
    list->add_option("-p,--process-id", list_process_id, "The ID to use for this process");
    list->add_option("-i,--is-input", is_input, "List input devices")
        ->check(::CLI::Validator(boolean_text, "true|false"));
    list->callback([&] { audio_relay::listDevices(is_input == "true"); });

    std::string process_id = "main";
    std::string proxied_id = "0";
    std::string log_path = ".";
    ::CLI::App* through =
        app.add_subcommand("through", "Start a recording with the given options.");
    through->add_option("-p,--process-id", process_id, "The ID to use for this process");
    through
        ->add_option("--proxied-device-id", proxied_id, "The proxied output deviceId by veltrano")
        ->check(::CLI::Validator(unsigned_decimal, "UINT32"));
    through->add_option("-l,--log-path", log_path, "The log file path");
    through->callback([&] {
        // stoul cannot throw here, since the default "0" and a checked value both fit 32 bits.
        // `through` does not return, so this subcommand never gets back to the end of main.
        audio_relay::through(process_id, static_cast<UInt32>(std::stoul(proxied_id)), log_path);
    });

    tool_base::addEventsCommands<audio_relay::ThroughTraits>(app);

    try {
        app.parse(argc, argv);
    } catch (const ::CLI::ParseError& error) {
        // Help requests arrive as a ParseError too: app.exit prints the help text and returns 0
        // for them, and a nonzero code for real parse errors.
        return app.exit(error);
    }
    return 0;
}
