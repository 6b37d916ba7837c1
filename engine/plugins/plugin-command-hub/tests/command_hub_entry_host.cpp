// A host that calls the command hub plug-in's small entries through their proxy stubs, as the
// adapters and engine-host do, and prints one line per call:
//   --scenario=sounds   the stopped class sounds (17_0, 17_1), a null out pointer included;
//   --scenario=capture  the capture permission (50_0), with a null out pointer and with a flag;
//   --scenario=images   random test images (11_1): a table of calls, each printed as
//                       "<label>: <result> <width>x<height> bytes <n> replies <n> first <hex>
//                       equal <0|1>", then how many images of one sequence had the hue of phase 0;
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

// What the reply saw of one image; it answers `code`.
struct ImageSeen {
    std::int32_t code = 0;
    std::size_t bytes = 0;
    int replies = 0;
    std::string first;
    bool equal = false;
};

std::int32_t see_image(void* ctx, const std::uint8_t* data, std::size_t len) {
    auto* seen = static_cast<ImageSeen*>(ctx);
    ++seen->replies;
    seen->bytes = len;
    static constexpr char kHex[] = "0123456789ABCDEF";
    seen->first.clear();
    for (std::size_t i = 0; i < 4 && i < len; ++i) {
        seen->first += kHex[data[i] >> 4];
        seen->first += kHex[data[i] & 15];
    }
    seen->equal = len % 4 == 0;
    for (std::size_t i = 4; seen->equal && i < len; ++i) seen->equal = data[i] == data[i % 4];
    return seen->code;
}

struct ImageCall {
    std::string label;
    std::size_t ident;
    std::size_t max_width;
    std::size_t max_height;
    std::int32_t reply_code = 0;
    bool null_out = false;
};

using ImageEntry = VUDO_PLUGIN_FUNCTION(VUDO_PLUGIN_FORM_RANDOM_IMAGE);

ImageSeen call_image(ImageEntry* entry, const ImageCall& call, std::int32_t* result,
                     std::size_t* width, std::size_t* height) {
    ImageSeen seen;
    seen.code = call.reply_code;
    *result = entry(call.max_width, call.max_height, call.null_out ? nullptr : width, height,
                    call.ident, &seen, &see_image);
    return seen;
}

int images_scenario() {
    // The first call opens the library through its stub.
    std::size_t width = 0;
    std::size_t height = 0;
    ImageSeen opening;
    plugin_r_command_hub_11_1_generate_random_image_buffer(100, 200, &width, &height, 1, &opening,
                                                           &see_image);
    print_line("stub 11_1: " + std::to_string(width) + "x" + std::to_string(height) + " bytes " +
               std::to_string(opening.bytes) + " first " + opening.first);
    auto* entry =
        opened_entry<ImageEntry>("plugin_c_command_hub_11_1_generate_random_image_buffer");
    if (!entry) return 1;
    const std::size_t huge = std::size_t{1} << 40;
    const ImageCall calls[] = {
        {"first", 11, 100, 200},
        {"second", 11, 10, 10},
        {"small", 12, 10, 10},
        {"refused reply", 13, 64, 64, 5},
        {"after refused", 13, 64, 64},
        {"huge", 14, huge, huge},
        {"after huge", 14, 100, 200},
        {"null out", 15, 100, 100, 0, true},
        {"after null out", 15, 100, 100},
        {"above 8192", 16, 8193, 64},
        {"at 8192", 16, 8192, 64},
    };
    for (const auto& call : calls) {
        std::int32_t result = 0;
        width = height = 0;
        const ImageSeen seen = call_image(entry, call, &result, &width, &height);
        print_line(call.label + ": " + std::to_string(result) + " " + std::to_string(width) + "x" +
                   std::to_string(height) + " bytes " + std::to_string(seen.bytes) + " replies " +
                   std::to_string(seen.replies) + " first " + seen.first + " equal " +
                   std::to_string(seen.equal));
    }
    // The phase wraps within 1000 calls; the call after the wrap has phase 0.
    int phase_zero = 0;
    for (int i = 0; i < 1100; ++i) {
        std::int32_t result = 0;
        const ImageSeen seen = call_image(entry, {"", 17, 64, 64}, &result, &width, &height);
        if (result == 0 && seen.first == "FF8080FF") ++phase_zero;
    }
    print_line("phase zero images: " + std::to_string(phase_zero));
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
    if (scenario && *scenario == "images") return images_scenario();
    if (scenario && *scenario == "crash") return crash_scenario();
    print_line("command-hub-entry-host: --scenario=sounds|capture|images|crash is required");
    return 2;
}
