// Every entry of the two live adapters that takes an encoded request and a reply callback, given
// malformed requests, as the command bridge reaches the adapters: their proxy stubs load the
// built libraries beside this program (the host's warm-up calls), and each entry is found by its
// symbol in the loaded library. One row an entry, one column a malformed input, each cell the
// entry's result, whether the reply callback was called, and what the reply says.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/command_to_tencent_live_client.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Entry = std::int32_t (*)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);

namespace tencent_client = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::command_to_tencent_live_client;
namespace vidoz_client = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
    command_to_vidoz_live_client;
namespace tencent_answer =
    tencent_client::command_to_tencent_live_client_response::to_tencent_live_response_either_data;
namespace vidoz_answer =
    vidoz_client::command_to_vidoz_live_client_response::to_live_vidoz_response_either_data;

// What a reply callback received; it answers `answer`.
struct Reply {
    std::mutex lock;
    int calls = 0;
    Bytes bytes;
    std::int32_t answer = 0;
};

std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t length) {
    auto* reply = static_cast<Reply*>(ctx);
    const std::lock_guard guard(reply->lock);
    ++reply->calls;
    reply->bytes.assign(data, data + length);
    return reply->answer;
}

// The Failed text of a command's state, "" when it holds another alternative.
template <class State>
std::string failed_text(const vudo_google_proto::Optional<State>& state) {
    // Every state declares Success first and Failed second.
    using Failed = std::variant_alternative_t<1, State>;
    return state && std::holds_alternative<Failed>(*state)
               ? std::get<Failed>(*state).value.debug_message
               : "";
}

// A command response as the Failed text of the answer `Answer` (of the oneof `kEither`), whose
// state is `kState`.
template <class Response, auto kEither, class Answer, auto kState>
std::string command_failure(const Bytes& bytes) {
    const auto response = Response::decode(bytes);
    if (!response) return "<undecodable response>";
    const auto& answer = (*response).*kEither;
    if (!answer || !std::holds_alternative<Answer>(*answer)) return "<another command's answer>";
    return failed_text(std::get<Answer>(*answer).value.*kState);
}

using TencentResponse = tencent_client::CommandToTencentLiveClientResponse;
using Tencent10 = tencent_answer::AGetVersion10Response;
// Command 10's Failed text.
constexpr auto tencent_command_failure =
    &command_failure<TencentResponse, &TencentResponse::to_tencent_live_response_either_data,
                     Tencent10,
                     &decltype(Tencent10::value)::to_tencent_live_response_either_state_data_10>;
using VidozResponse = vidoz_client::CommandToVidozLiveClientResponse;
using Vidoz11 = vidoz_answer::ADebugMessage11Response;
// Command 11's Failed text.
constexpr auto vidoz_command_failure =
    &command_failure<VidozResponse, &VidozResponse::to_live_vidoz_response_either_data, Vidoz11,
                     &decltype(Vidoz11::value)::to_vidoz_response_either_state_data_11>;

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The columns: what the entry is given.
struct Input {
    const char* name;
    bool null_pointer;  // with the length of `bytes`, or 4 when it has none
    Bytes bytes;
    bool with_callback;
    std::int32_t callback_answer;
};

constexpr std::size_t kColumns = 8;
const std::array<Input, kColumns>& inputs() {
    static const std::array<Input, kColumns> columns{{
        {"no bytes", false, {}, true, 0},
        {"undecodable bytes", false, {0xFF, 0xFF, 0xFF}, true, 0},
        // Field 10, length-delimited, five bytes announced and one present.
        {"a field cut short", false, {0x52, 0x05, 0x01}, true, 0},
        {"a null pointer with a length", true, {0, 0, 0, 0}, true, 0},
        // Field 99 only: a message that decodes and names nothing the entry knows.
        {"an unknown field only", false, {0x98, 0x06, 0x01}, true, 0},
        // Field 1248, the commands' empty message.
        {"the empty command", false, {0x82, 0x4E, 0x00}, true, 0},
        {"no reply callback", false, {0x82, 0x4E, 0x00}, false, 0},
        {"a reply callback that refuses", false, {0x82, 0x4E, 0x00}, true, -9},
    }};
    return columns;
}

// A cell: the entry's result, whether it called the reply callback (once), and the start of what
// the reply says as the row reads it.
struct Answer {
    std::int32_t result;
    bool replied;
    const char* says;
};

struct Row {
    const char* library;
    const char* entry;
    std::string (*read)(const Bytes&);
    std::array<Answer, kColumns> answers;
};

// -1 with no reply.
constexpr Answer kRefused{-1, false, ""};
// The entries that forward to a library that is not beside this program (the command hub, the
// signature plug-in) refuse every input, and so do the render sends, with no command hub to send
// to.
constexpr std::array<Answer, kColumns> kForwardedToNoLibrary{
    {kRefused, kRefused, kRefused, kRefused, kRefused, kRefused, kRefused, kRefused}};

// Each library's entries are looked up once it is loaded: every adapter's warm-up call loads it
// and hands it this process's registry.
void* loaded(const std::string& library) {
    static const bool warm = [] {
        return plugin_r_trtc_adapter_20_0_allow_process_video_buffer(nullptr, 0) == 0 &&
               plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0) == 0;
    }();
    if (!warm) return nullptr;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string file =
        library == "plugin-trtc-adapter" ? TRTC_PLUGIN_FILE : VIDOZ_PLUGIN_FILE;
    return dlopen((self.substr(0, self.rfind('/') + 1) + file).c_str(), RTLD_NOW | RTLD_NOLOAD);
}

// The cells of a command entry (10_0): unparsed requests answer a code and no reply, a request
// that names no command answers the command's Failed, and the reply's result is the entry's.
std::array<Answer, kColumns> command_entry_answers(const char* not_set) {
    const char* empty = "kEmptyCommandEitherFieldData err";
    return {{{-1004, false, ""},
             {-1006, false, ""},
             {-1006, false, ""},
             {-1, false, ""},
             {0, true, not_set},
             {0, true, empty},
             kRefused,
             {-9, true, empty}}};
}

// The cells of an image entry (60_0): every failure is replied with its text, and the result is
// -1, or the reply's when that is below -1.
std::array<Answer, kColumns> image_entry_answers(const char* empty, const char* undecodable) {
    return {{{-1, true, empty},
             {-1, true, undecodable},
             {-1, true, undecodable},
             {-1, true, undecodable},
             {-1, true, empty},
             {-1, true, empty},
             kRefused,
             {-9, true, empty}}};
}

#define TRTC_ENTRY(name) "plugin-trtc-adapter", "plugin_g_trtc_adapter_" #name
#define VIDOZ_ENTRY(name) "plugin-vidoz-adapter", "plugin_g_vidoz_adapter_" #name

const std::vector<Row>& rows() {
    // What the experimental-call text of an empty request starts with.
    const char* skeleton = "{\n    \"api\": \"\",\n    \"params\": {";
    const char* json_failed =
        "plugin_g_trtc_adapter_61_0_noise_json_default_struct_to_json error: CrateError, 1:";
    static const std::vector<Row> table{
        {"plugin-trtc-adapter", "plugin_c_trtc_adapter_10_0_process_to_live_tencent_client_request",
         tencent_command_failure,
         command_entry_answers("TO_TENCENT_LIVE_REQUEST_EITHER_DATA_NOT_SET err")},
        {TRTC_ENTRY(12_5_shared_memory_wrapped_command), &text_of, kForwardedToNoLibrary},
        {TRTC_ENTRY(15_0_web_socket_launch_to_render_request_callback), &text_of,
         kForwardedToNoLibrary},
        {TRTC_ENTRY(15_1_web_socket_launch_to_render_request_blocking), &text_of,
         kForwardedToNoLibrary},
        {TRTC_ENTRY(41_0_generate_user_signature), &text_of, kForwardedToNoLibrary},
        {TRTC_ENTRY(60_0_image_disk_path_from_request), &text_of,
         image_entry_answers(
             "plugin_g_trtc_adapter_60_0_image_disk_path_from_request error: CrateError, 2:",
             "plugin_g_trtc_adapter_60_0_image_disk_path_from_request error: CrateError, 1:")},
        // A null pointer reads as no bytes, which is the empty request.
        {TRTC_ENTRY(61_0_noise_json_default_struct_to_json),
         &text_of,
         {{{0, true, skeleton},
           {-1, true, json_failed},
           {-1, true, json_failed},
           {0, true, skeleton},
           {0, true, skeleton},
           {0, true, skeleton},
           kRefused,
           {-9, true, skeleton}}}},
        {"plugin-vidoz-adapter", "plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request",
         vidoz_command_failure,
         command_entry_answers("TO_LIVE_VIDOZ_REQUEST_EITHER_DATA_NOT_SET err")},
        {VIDOZ_ENTRY(12_5_shared_memory_wrapped_command), &text_of, kForwardedToNoLibrary},
        {VIDOZ_ENTRY(15_0_web_socket_launch_to_render_request_callback), &text_of,
         kForwardedToNoLibrary},
        {VIDOZ_ENTRY(15_1_web_socket_launch_to_render_request_blocking), &text_of,
         kForwardedToNoLibrary},
        {VIDOZ_ENTRY(60_0_image_disk_path_from_request), &text_of,
         image_entry_answers("CrateError, 2:", "CrateError, 1:")},
    };
    return table;
}

// The reply's text as the row reads it, when the entry replied.
std::string what_it_says(const Row& row, Reply& reply) {
    const std::lock_guard guard(reply.lock);
    return reply.calls > 0 ? row.read(reply.bytes) : "";
}

TEST(LiveAdapterEntries, EveryRequestEntryAnswersTheTableOfMalformedRequests) {
    for (const Row& row : rows()) {
        void* library = loaded(row.library);
        ASSERT_NE(library, nullptr) << row.library;
        const auto entry = reinterpret_cast<Entry>(dlsym(library, row.entry));
        ASSERT_NE(entry, nullptr) << row.entry;
        for (std::size_t column = 0; column < kColumns; ++column) {
            const Input& input = inputs()[column];
            const Answer& expected = row.answers[column];
            Reply reply;
            reply.answer = input.callback_answer;
            const std::uint8_t* data = input.null_pointer ? nullptr : input.bytes.data();
            static constexpr std::uint8_t kNoBytes = 0;
            if (!input.null_pointer && input.bytes.empty()) data = &kNoBytes;
            const std::int32_t result =
                entry(data, input.bytes.size(), &reply, input.with_callback ? &keep : nullptr);
            const std::string cell = std::string(row.entry) + ", " + input.name;
            EXPECT_EQ(result, expected.result) << cell;
            const std::string says = what_it_says(row, reply);
            {
                const std::lock_guard guard(reply.lock);
                EXPECT_EQ(reply.calls, expected.replied ? 1 : 0) << cell;
            }
            EXPECT_TRUE(says.starts_with(expected.says)) << cell << ": " << says;
        }
    }
}

}  // namespace
