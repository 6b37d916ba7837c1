// A host that calls the command hub plug-in's small entries through their proxy stubs, as the
// adapters and engine-host do, and prints one line per call:
//   --scenario=sounds   the stopped class sounds (17_0, 17_1), a null out pointer included;
//   --scenario=capture  the capture permission (50_0), with a null out pointer and with a flag;
//   --scenario=images   random test images (11_1): a table of calls, each printed as
//                       "<label>: <result> <width>x<height> bytes <n> replies <n> first <hex>
//                       equal <0|1>", then how many images of one sequence had the hue of phase 0;
//   --scenario=memory   shared-memory client commands (11_0) with no frame store beside the
//                       host: "<label>: <result> replies <n> hex <reply bytes>";
//   --scenario=memory-store  the same beside the frame store plug-in: two channels allocated
//                       (one twice), a frame written to each through the frame store's stub, a
//                       capture of three identifiers whose second has no channel (its PNGs are
//                       written to --png-directory), the capture of every channel and a removal;
//   --scenario=memory-reader  beside the frame store: allocates a channel through 11_0, prints
//                       "reader <hex of its reader information>", and after "go" on standard
//                       input writes test frames 0 to 30 through the frame store's own entry,
//                       then prints "written" and ends at the end of its input;
//   --scenario=allow    the processing permission (10_1) for each engine alternative, an empty
//                       buffer, undecodable bytes and a null buffer: "allow <label>: <result>";
//   --scenario=crash    the crash entry (10_7); nothing after it is printed.
// A stub answers 0 when it called the entry; the entries' own results for the refused calls come
// from the library that the stubs opened.

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "opened_entry.hpp"
#include "programs/test_frame.hpp"
#include "proto_google_orrin/business/shared_memory_proto/image_png_buffer_array_with_ident.msg.hpp"
#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace to_shared_memory_client_response_either_data = ::vudo_google_proto::command::
    module_live_custom_private::to_shared_memory_client::command_to_shared_memory_client::
        command_to_shared_memory_client_response::to_shared_memory_client_response_either_data;
namespace to_shared_memory_response_either_state_data_13 =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        to_shared_memory_13_capture_frame_to_png_buffer::
            to_shared_memory13_capture_frame_to_png_buffer_response::
                to_shared_memory_response_either_state_data_13;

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

namespace memory_client =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client;
namespace request_ns = memory_client::command_to_shared_memory_client::
    command_to_shared_memory_client_request::to_shared_memory_client_request_either_data;
namespace ident_ns = ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident;

ident_ns::ProtoSharedMemoryIdent tencent_ident(std::uint32_t instance) {
    ident_ns::proto_shared_memory_ident::TencentMemoryInfo info;
    info.instance_index = instance;
    ident_ns::ProtoSharedMemoryIdent ident;
    ident.shared_memory_type_either_data =
        ident_ns::proto_shared_memory_ident::shared_memory_type_either_data::TencentDataMemoryInfo{
            info};
    return ident;
}

std::vector<std::uint8_t> memory_request(
    memory_client::command_to_shared_memory_client::command_to_shared_memory_client_request::
        ToSharedMemoryClientRequestEitherData command) {
    memory_client::command_to_shared_memory_client::CommandToSharedMemoryClientRequest request;
    request.to_shared_memory_client_request_either_data = std::move(command);
    return request.encode_to_vec();
}

struct ReplySeen {
    std::int32_t code = 0;
    int replies = 0;
    std::vector<std::uint8_t> bytes;
};

std::int32_t see_reply(void* ctx, const std::uint8_t* data, std::size_t len) {
    auto* seen = static_cast<ReplySeen*>(ctx);
    ++seen->replies;
    seen->bytes.assign(data, data + len);
    return seen->code;
}

int memory_scenario() {
    request_ns::ADebugMessage10Request debug_x;
    debug_x.value.debug_message_input = "x";
    request_ns::AAllocSharedMemory11Request alloc;
    alloc.value.shared_memory_field = tencent_ident(1);
    request_ns::ARemoveSharedMemory12Request remove;
    remove.value.shared_memory_field = tencent_ident(1);
    request_ns::ACaptureFrameToPngBuffer13Request three;
    for (std::uint32_t i = 1; i <= 3; ++i)
        three.value.capturing_shared_memory_ident.push_back(tencent_ident(i));
    struct MemoryCall {
        std::string label;
        std::vector<std::uint8_t> request;
        bool null_request = false;
        std::int32_t reply_code = 0;
    };
    const MemoryCall calls[] = {
        {"empty", {}},
        {"debug without input", memory_request(request_ns::ADebugMessage10Request{})},
        {"debug x", memory_request(debug_x)},
        {"alloc", memory_request(alloc)},
        {"remove", memory_request(remove)},
        {"capture all", memory_request(request_ns::ACaptureFrameToPngBuffer13Request{})},
        {"capture three", memory_request(three)},
        {"reply refuses", memory_request(debug_x), false, 5},
        {"null request", {1, 2, 3, 4}, true},
        {"undecodable", {0xFF, 0xFF, 0xFF}},
    };
    ReplySeen opening;
    plugin_r_command_hub_11_0_process_to_native_memory_client_request(nullptr, 0, &opening,
                                                                      &see_reply);
    auto* entry = opened_entry<VUDO_PLUGIN_FUNCTION(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY)>(
        "plugin_c_command_hub_11_0_process_to_native_memory_client_request");
    if (!entry) return 1;
    for (const auto& call : calls) {
        ReplySeen seen;
        seen.code = call.reply_code;
        const std::int32_t result = entry(call.null_request ? nullptr : call.request.data(),
                                          call.request.size(), &seen, &see_reply);
        print_line(call.label + ": " + std::to_string(result) + " replies " +
                   std::to_string(seen.replies) + " hex " +
                   vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
                       std::span<const std::uint8_t>(seen.bytes)));
    }
    return 0;
}

using MemoryEntry = VUDO_PLUGIN_FUNCTION(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY);

// Sends one request through the entry and prints its line; gives the reply's bytes.
std::vector<std::uint8_t> memory_call(MemoryEntry* entry, const std::string& label,
                                      const std::vector<std::uint8_t>& request) {
    ReplySeen seen;
    const std::int32_t result = entry(request.data(), request.size(), &seen, &see_reply);
    print_line(label + ": " + std::to_string(result) + " replies " + std::to_string(seen.replies) +
               " hex " +
               vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
                   std::span<const std::uint8_t>(seen.bytes)));
    return seen.bytes;
}

// Each element's PNG of a capture response as <directory>/element-<n>.png.
void write_pngs(const std::vector<std::uint8_t>& reply, const std::string& directory) {
    namespace element_ns = ::vudo_google_proto::business::shared_memory_proto::
        image_png_buffer_array_with_ident::image_png_buffer_array_with_ident::
            image_png_buffer_with_ident_element::image_png_response_either_data;
    auto response =
        memory_client::command_to_shared_memory_client::CommandToSharedMemoryClientResponse::decode(
            reply);
    if (!response || !response->to_shared_memory_client_response_either_data ||
        response->to_shared_memory_client_response_either_data->index() != 3)
        return;
    const auto& either =
        std::get<to_shared_memory_client_response_either_data::ACaptureFrameToPngBuffer13Response>(
            *response->to_shared_memory_client_response_either_data)
            .value.to_shared_memory_response_either_state_data_13;
    if (!either || either->index() != 0) return;
    int n = 0;
    for (const auto& element :
         std::get<to_shared_memory_response_either_state_data_13::SuccessSharedMemory13Response>(
             *either)
             .value.image_png_array_message.image_png_vec_result) {
        ++n;
        const auto& image = element.image_png_response_either_data;
        if (!image || !std::holds_alternative<element_ns::ProtoImagePngWithRotationBuffer>(*image))
            continue;
        const auto& png = std::get<element_ns::ProtoImagePngWithRotationBuffer>(*image)
                              .value.proto_image_png_buffer;
        std::ofstream(directory + "/element-" + std::to_string(n) + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
}

int memory_store_scenario() {
    const auto directory = vizuzaror_base::ProgramInput::filter_from_input_prefix("png-directory");
    if (!directory) return 1;
    ReplySeen opening;
    plugin_r_command_hub_11_0_process_to_native_memory_client_request(nullptr, 0, &opening,
                                                                      &see_reply);
    auto* entry = opened_entry<MemoryEntry>(
        "plugin_c_command_hub_11_0_process_to_native_memory_client_request");
    if (!entry) return 1;
    request_ns::AAllocSharedMemory11Request alloc_one;
    alloc_one.value.shared_memory_field = tencent_ident(1);
    request_ns::AAllocSharedMemory11Request alloc_three;
    alloc_three.value.shared_memory_field = tencent_ident(3);
    memory_call(entry, "alloc 1", memory_request(alloc_one));
    memory_call(entry, "alloc 1 again", memory_request(alloc_one));
    memory_call(entry, "alloc 3", memory_request(alloc_three));
    for (const std::uint32_t instance : {1u, 3u}) {
        const auto ident = tencent_ident(instance).encode_to_vec();
        std::vector<std::uint8_t> pixels(32 * 16 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * instance);
        print_line("write " + std::to_string(instance) + ": " +
                   std::to_string(plugin_r_frame_store_12_2_shared_memory_writer_write_data(
                       ident.data(), ident.size(), pixels.data(), 32, 16, 4, 0, true)));
    }
    request_ns::ACaptureFrameToPngBuffer13Request three;
    for (std::uint32_t i = 1; i <= 3; ++i)
        three.value.capturing_shared_memory_ident.push_back(tencent_ident(i));
    write_pngs(memory_call(entry, "capture three", memory_request(three)), *directory);
    memory_call(entry, "capture all",
                memory_request(request_ns::ACaptureFrameToPngBuffer13Request{}));
    request_ns::ARemoveSharedMemory12Request remove;
    remove.value.shared_memory_field = tencent_ident(1);
    memory_call(entry, "remove 1", memory_request(remove));
    memory_call(entry, "capture after remove",
                memory_request(request_ns::ACaptureFrameToPngBuffer13Request{}));
    return 0;
}

int memory_reader_scenario() {
    namespace alloc_ns = ::vudo_google_proto::business::shared_memory_proto::
        shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;
    namespace alloc_response_ns = memory_client::to_shared_memory_11_alloc_shared_memory::
        to_shared_memory11_alloc_shared_memory_response::
            to_shared_memory_response_either_state_data_11;
    ReplySeen opening;
    plugin_r_command_hub_11_0_process_to_native_memory_client_request(nullptr, 0, &opening,
                                                                      &see_reply);
    auto* entry = opened_entry<MemoryEntry>(
        "plugin_c_command_hub_11_0_process_to_native_memory_client_request");
    if (!entry) return 1;
    request_ns::AAllocSharedMemory11Request alloc;
    alloc.value.shared_memory_field = tencent_ident(5);
    const auto reply = memory_call(entry, "alloc 5", memory_request(alloc));
    auto response =
        memory_client::command_to_shared_memory_client::CommandToSharedMemoryClientResponse::decode(
            reply);
    if (!response || response->to_shared_memory_client_response_either_data->index() != 1) return 1;
    const auto& either =
        std::get<to_shared_memory_client_response_either_data::AAllocSharedMemory11Response>(
            *response->to_shared_memory_client_response_either_data)
            .value.to_shared_memory_response_either_state_data_11;
    if (!either || either->index() != 0) return 1;
    const auto& result = std::get<alloc_response_ns::SuccessSharedMemory11Response>(*either)
                             .value.reader_insert_result;
    if (!result.reader_alloc_either_data_result ||
        !std::holds_alternative<alloc_ns::NewReaderNecessaryInfo>(
            *result.reader_alloc_either_data_result))
        return 1;
    const auto info =
        std::get<alloc_ns::NewReaderNecessaryInfo>(*result.reader_alloc_either_data_result)
            .value.encode_to_vec();
    print_line("reader " + vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
                               std::span<const std::uint8_t>(info)));
    std::string line;
    if (!std::getline(std::cin, line) || line != "go") return 1;
    // The store's own entry, for its answer: a frame is dropped while every slot is marked.
    auto* write = opened_entry<decltype(plugin_r_frame_store_12_2_shared_memory_writer_write_data)>(
        "plugin_c_frame_store_12_2_shared_memory_writer_write_data", FRAME_STORE_FILE);
    if (!write) return 1;
    const auto ident = tencent_ident(5).encode_to_vec();
    std::vector<std::uint8_t> frame(64 * 32 * 4);
    for (std::uint64_t sequence = 0; sequence <= 30; ++sequence) {
        shm_test_frame::fill(frame, sequence);
        while (write(ident.data(), ident.size(), frame.data(), 64, 32, 4, 0, true) != 0)
            std::this_thread::yield();
    }
    print_line("written");
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int allow_scenario() {
    namespace enabled_ns = ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info;
    namespace engine_ns = enabled_ns::process_enabled_info::engine_pointer_either_data;
    const auto encoded = [](enabled_ns::process_enabled_info::EnginePointerEitherData engine) {
        enabled_ns::ProcessEnabledInfo info;
        info.engine_pointer_either_data = std::move(engine);
        return info.encode_to_vec();
    };
    struct AllowCall {
        std::string label;
        std::vector<std::uint8_t> buffer;
        bool null_buffer = false;
    };
    const AllowCall calls[] = {
        {"vidoz", encoded(engine_ns::EnginePointerVidoz{7})},
        {"tencent", encoded(engine_ns::EnginePointerTencent{8})},
        {"zgo", encoded(engine_ns::EngineContextZgo{"z"})},
        {"volcano", encoded(engine_ns::EngineContextVolcano{"v"})},
        {"empty", {}},
        {"undecodable", {0xFF, 0xFF}},
        {"null", {1, 2}, true},
    };
    (void)plugin_r_command_hub_10_1_effect_allow_live_process_video_buffer(nullptr, 0);
    auto* entry = opened_entry<VUDO_PLUGIN_FUNCTION(VUDO_PLUGIN_FORM_BYTES)>(
        "plugin_c_command_hub_10_1_effect_allow_live_process_video_buffer");
    if (!entry) return 1;
    for (const auto& call : calls) {
        const std::int32_t result =
            entry(call.null_buffer ? nullptr : call.buffer.data(), call.buffer.size());
        print_line("allow " + call.label + ": " + std::to_string(result));
    }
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
    if (scenario && *scenario == "memory") return memory_scenario();
    if (scenario && *scenario == "memory-store") return memory_store_scenario();
    if (scenario && *scenario == "memory-reader") return memory_reader_scenario();
    if (scenario && *scenario == "allow") return allow_scenario();
    if (scenario && *scenario == "crash") return crash_scenario();
    print_line(
        "command-hub-entry-host: "
        "--scenario=sounds|capture|images|memory|memory-store|memory-reader|allow|crash is "
        "required");
    return 2;
}
