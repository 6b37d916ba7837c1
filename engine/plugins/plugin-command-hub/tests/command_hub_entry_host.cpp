// A host that calls the command hub plug-in's small entries through their proxy stubs, as the
// adapters and engine-host do, and prints one line per call:
//   --scenario=sounds   the stopped class sounds (17_0, 17_1), a null out pointer included;
//   --scenario=capture  the capture permission (50_0), with a null out pointer and with a flag;
//   --scenario=crash    the crash entry (10_7); nothing after it is printed.
// A stub answers 0 when it called the entry; the entries' own results for the refused calls come
// from the library that the stubs opened.

#include <unistd.h>

#include <cstdint>
#include <string>

#include "opened_entry.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace {

void print_line(const std::string& text) {
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

std::string stored(std::int32_t ident) {
    return "17_0 " + std::to_string(ident) + ": " +
           std::to_string(plugin_r_command_hub_17_0_storage_stopped_class_sound_ident(ident));
}

std::string asked(std::int32_t ident) {
    bool stopped = false;
    const std::int32_t result =
        plugin_r_command_hub_17_1_class_sound_ident_playable(ident, &stopped);
    return "17_1 " + std::to_string(ident) + ": " + std::to_string(result) + " " +
           (stopped ? "stopped" : "not stopped");
}

int sounds_scenario() {
    for (const std::string& line :
         {asked(7), stored(7), stored(7), asked(7), asked(8), stored(-3), asked(-3), asked(3)})
        print_line(line);
    auto* own = opened_entry<std::int32_t(std::int32_t, bool*)>(
        "plugin_c_command_hub_17_1_class_sound_ident_playable");
    print_line("17_1 null: " + (own ? std::to_string(own(7, nullptr)) : "no entry"));
    return 0;
}

int capture_scenario() {
    print_line("50_0 null stub: " +
               std::to_string(plugin_r_command_hub_50_0_valid_has_video_capture_access(nullptr)));
    auto* own = opened_entry<std::int32_t(bool*)>(
        "plugin_c_command_hub_50_0_valid_has_video_capture_access");
    print_line("50_0 null: " + (own ? std::to_string(own(nullptr)) : "no entry"));
    bool access = false;
    const std::int32_t result = plugin_r_command_hub_50_0_valid_has_video_capture_access(&access);
    print_line("50_0: " + std::to_string(result) + " " + (access ? "access" : "no access"));
    return 0;
}

int crash_scenario() {
    print_line("10_7 calling");
    plugin_r_command_hub_10_7_must_crash();
    print_line("10_7 returned");
    return 0;
}

}  // namespace

int main() {
    const auto scenario = vizuzaror_base::ProgramInput::filter_from_input_prefix("scenario");
    if (scenario && *scenario == "sounds") return sounds_scenario();
    if (scenario && *scenario == "capture") return capture_scenario();
    if (scenario && *scenario == "crash") return crash_scenario();
    print_line("command-hub-entry-host: --scenario=sounds|capture|crash is required");
    return 2;
}
