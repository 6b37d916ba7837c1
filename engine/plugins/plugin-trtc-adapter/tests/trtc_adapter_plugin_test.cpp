// The Tencent adapter as the command bridge reaches it: through the proxy stubs, which load the
// built library beside this program and hand it this process's registry; the entries' own
// results are read through their symbols in the loaded library. The stand-in cloud is the same
// library in this process, so its call log shows what the adapter asked of it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "entry_reply.hpp"
#include "line_process.hpp"
#include "proto_google_orrin/business/information/ship_element_vector.msg.hpp"
#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/command_to_tencent_live_client.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/image_proto_request_data.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"
#include "silent_wav.hpp"
#include "stage_copy.hpp"
#include "support/loopback_http_server.hpp"
#include "support/png_picture.hpp"
#include "support/protoc_request_digest.hpp"
#include "test_support.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_google_proto/oneof.hpp"

namespace device_response_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_22_current_device_info_tencent::
        to_tencent_live22_current_device_info_tencent_response::
            to_tencent_live22_current_device_info_tencent_response_success::
                device_response_either_data;
namespace engine_pointer_either_data = vudo_google_proto::generic_shared::defined_ident::
    process_enabled_info::process_enabled_info::engine_pointer_either_data;
namespace instance_expand_either_data_request = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_25_instance_expand::
        to_tencent_live25_instance_expand_request::instance_expand_either_data_request;
namespace instance_expand_either_data_response =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client::
        to_tencent_live_25_instance_expand::to_tencent_live25_instance_expand_response::
            to_tencent_live25_instance_expand_response_success::
                instance_expand_either_data_response;
namespace room_ident_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_18_room_enter_leave_tencent::
        to_tencent_live18_room_enter_leave_tencent_request::tencent_room_info::
            room_ident_either_data;
namespace screen_source_response_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_20_screen_source_capture_tencent::
        to_tencent_live20_screen_source_capture_tencent_response::
            to_tencent_live20_screen_source_capture_tencent_response_success::
                screen_source_response_either_data;
namespace shared_memory_type_either_data = vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::proto_shared_memory_ident::shared_memory_type_either_data;
namespace to_tencent_live_response_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::command_to_tencent_live_client::
        command_to_tencent_live_client_response::to_tencent_live_response_either_data;
namespace to_tencent_live_response_either_state_data_18 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_18_room_enter_leave_tencent::
        to_tencent_live18_room_enter_leave_tencent_response::
            to_tencent_live_response_either_state_data_18;
namespace to_tencent_live_response_either_state_data_19 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_19_screen_capture_tencent::
        to_tencent_live19_screen_capture_tencent_response::
            to_tencent_live_response_either_state_data_19;
namespace to_tencent_live_response_either_state_data_20 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_20_screen_source_capture_tencent::
        to_tencent_live20_screen_source_capture_tencent_response::
            to_tencent_live_response_either_state_data_20;
namespace to_tencent_live_response_either_state_data_21 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_21_get_device_list_tencent::
        to_tencent_live21_get_device_list_tencent_response::
            to_tencent_live_response_either_state_data_21;
namespace to_tencent_live_response_either_state_data_22 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_22_current_device_info_tencent::
        to_tencent_live22_current_device_info_tencent_response::
            to_tencent_live_response_either_state_data_22;
namespace to_tencent_live_response_either_state_data_23 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_23_effect_playing::
        to_tencent_live23_effect_playing_response::to_tencent_live_response_either_state_data_23;
namespace to_tencent_live_response_either_state_data_24 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_24_instance_config::
        to_tencent_live24_instance_config_response::to_tencent_live_response_either_state_data_24;
namespace to_tencent_live_response_either_state_data_25 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_25_instance_expand::
        to_tencent_live25_instance_expand_response::to_tencent_live_response_either_state_data_25;
namespace to_tencent_live_response_either_state_data_26 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_26_alloc_tencent_live_engine::
        to_tencent_live26_alloc_tencent_live_engine_response::
            to_tencent_live_response_either_state_data_26;
namespace to_tencent_live_response_either_state_data_27 =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client::
        to_tencent_live_27_get_tencent_version::to_tencent_live27_get_tencent_version_response::
            to_tencent_live_response_either_state_data_27;
namespace to_tencent_live_response_either_state_data_28 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_28_config_multiple_stream::
        to_tencent_live28_config_multiple_stream_response::
            to_tencent_live_response_either_state_data_28;
namespace to_tencent_live_response_either_state_data_29 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_29_water_tencent_mark_config::
        to_tencent_live29_water_tencent_mark_config_response::
            to_tencent_live_response_either_state_data_29;
namespace to_tencent_live_response_either_state_data_30 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_30_record_control::
        to_tencent_live30_record_control_response::to_tencent_live_response_either_state_data_30;

namespace {

// Sets (or, for a null value, removes) a setting of the stand-in cloud's environment. Each test
// runs alone in its process and sets the environment before the cloud's threads read it.
void set_test_env(const char* name, const char* value) {
    // NOLINTBEGIN(concurrency-mt-unsafe): no other thread reads the environment meanwhile.
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
    // NOLINTEND(concurrency-mt-unsafe)
}

namespace client = ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client;
using Request = client::command_to_tencent_live_client::CommandToTencentLiveClientRequest;
using Response = client::command_to_tencent_live_client::CommandToTencentLiveClientResponse;
namespace req = client::command_to_tencent_live_client::command_to_tencent_live_client_request::
    to_tencent_live_request_either_data;
using Expand25 = client::to_tencent_live_25_instance_expand::ToTencentLive25InstanceExpandRequest;
using Config24 = client::to_tencent_live_24_instance_config::ToTencentLive24InstanceConfigRequest;
using ShipElementVector =
    ::vudo_google_proto::business::information::ship_element_vector::ShipElementVector;
using ProcessEnabledInfo =
    ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo;
using GlVersion = ::vudo_google_proto::generic_shared::defined_window_option::face_version_config::
    face_version_category_config::OpenGlFaceGenericVersion;

namespace noise_sibling =
    client::to_tencent_live_24_instance_config::to_tencent_live24_instance_config_request;

// The list entry reports its length as std::uint64_t, and this type spells that out. keep_list has
// this signature and forwards to keep, so the list entry can share the Reply context that the
// other entries fill.
typedef std::int32_t (*ListReply)(void*, const std::uint8_t*, std::uint64_t);

// The plugin's entry points as addresses in the loaded library, filled once by loaded(). The two
// members written with decltype take their types from declared functions, so the compiler follows
// a change there. The hand-written signatures have no such tie: dlsym yields a bare address, so a
// parameter changed in the plugin must be changed here too, or the call passes its arguments
// wrongly without a compile error.
struct Entries {
    decltype(&plugin_c_trtc_adapter_10_0_process_to_live_tencent_client_request) command;
    decltype(&plugin_c_trtc_adapter_20_0_allow_process_video_buffer) allow_processing;
    std::int32_t (*alloc_manager)(void**);
    std::int32_t (*create)(void*, std::uint64_t*, void*);
    std::int32_t (*get)(void*, std::uint64_t, void**);
    std::int32_t (*drop)(void*, std::uint64_t);
    std::int32_t (*list)(void*, void*, ListReply);
    std::int32_t (*version_config)(void*, std::int32_t, PluginReplyCallback);
    std::int32_t (*user_signature)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);
    std::int32_t (*experiment_json)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);
    // What the proxy stub answered to the first call of the process; 0 means that it was accepted.
    // It is kept here because loading happens inside a static initializer, where a test could not
    // assert on it. The first TrtcAdapterEntry test checks it.
    std::int32_t warm_up;

    // Resolves the entries on first use and returns the same object afterwards. The function-local
    // static is initialised once even when several threads arrive together, which the threaded
    // tests rely on, since send_bytes comes through here for each command. Inside, the order
    // matters: the stub call must load the library before the dlopen, because RTLD_NOLOAD finds a
    // library that is already in the process and does not load one.
    static const Entries& loaded() {
        static const Entries entries = [] {
            Entries out{};
            // The host's warm-up call: it loads the library and hands it the registry.
            out.warm_up = plugin_r_trtc_adapter_20_0_allow_process_video_buffer(nullptr, 0);
            // The library is looked for in this program's own directory, whatever the working
            // directory is. For a program /b/tests/x the last slash is at 8, so substr(0, 9) gives
            // "/b/tests/" and PLUGIN_FILE is appended to it.
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
            // RTLD_NOLOAD gives a handle to the copy that the stub loaded, so these symbols share
            // their state with what the stub reaches. The handle is not closed, which keeps the
            // addresses in `entries` valid until the process ends. On a null handle the pointers
            // stay null from Entries out{}, and just warm_up carries information.
            void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!library) return out;
            // The target type of the cast is deduced from the member passed in, so a call names
            // the member and the symbol and nothing else. A symbol that the library lacks leaves
            // that member null; nothing is reported here, and the call through it would be what
            // fails.
            const auto find = [&](auto& entry, const char* name) {
                entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
                    dlsym(library, name));
            };
            find(out.command, "plugin_c_trtc_adapter_10_0_process_to_live_tencent_client_request");
            find(out.allow_processing, "plugin_c_trtc_adapter_20_0_allow_process_video_buffer");
            find(out.alloc_manager, "plugin_g_trtc_adapter_20_0_alloc_instance_manager");
            find(out.create, "plugin_g_trtc_adapter_20_1_manager_create_instance");
            find(out.get, "plugin_g_trtc_adapter_20_2_manager_get_instance");
            find(out.drop, "plugin_g_trtc_adapter_20_3_manager_drop_instance");
            find(out.list, "plugin_g_trtc_adapter_20_4_manager_list_instance");
            find(out.version_config, "plugin_g_trtc_adapter_45_1_default_version_config");
            find(out.user_signature, "plugin_g_trtc_adapter_41_0_generate_user_signature");
            find(out.experiment_json,
                 "plugin_g_trtc_adapter_61_0_noise_json_default_struct_to_json");
            return out;
        }();
        return entries;
    }
};

using test_support::keep;
using test_support::Reply;

// An empty list also comes through here, with length 0, and the expectation holds for it too: the
// list entry must hand over a non-null address even when there are no bytes to read.
std::int32_t keep_list(void* ctx, const std::uint8_t* data, std::uint64_t length) {
    EXPECT_NE(data, nullptr);
    return keep(ctx, data, length);
}

using Sent = test_support::Sent<Response>;

// Calls the command entry itself with raw bytes and gathers its result and its reply. The data()
// of an empty vector may be null, so an empty request is passed as the address of a static byte
// with length 0. The reply context is the address of a local that is returned by value, so the
// entry has to call back before it returns; a later callback would write to a dead object.
Sent send_bytes(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kNoBytes = 0;
    Sent sent{};
    sent.result = Entries::loaded().command(bytes.empty() ? &kNoBytes : bytes.data(), bytes.size(),
                                            &sent.reply, &keep);
    return sent;
}

Sent send(const Request& request) { return send_bytes(request.encode_to_vec()); }

// The request of command Command (its field number: 1248 the empty message, 100 test_log_info).
template <std::uint32_t Command, class Value>
Request request_for_command(Value value) {
    using Alt = vudo_google_proto::OneofAlternativeOfNumber<
        Command, std::remove_cvref_t<decltype(*Request{}.to_tencent_live_request_either_data)>>;
    // Alt was found from the field number at compile time, so a number that the request does not
    // declare fails to compile rather than sending another command. The alternative is first made
    // current and then given its value, which lets a plain value such as the std::int32_t of
    // command 100 be assigned without naming the generated wrapper type.
    Request request;
    std::get<Alt>(request.to_tencent_live_request_either_data.emplace(Alt{})).value =
        std::move(value);
    return request;
}

// Asks for a new root engine through command 26 and returns its pointer as the integer that later
// commands carry in engine_pointer_info. A new engine has no instances: tests that need one call
// expand(engine, 1, n) next. Nothing here gives the engine back, so it lives on in the process.
std::uint64_t new_engine() {
    const Sent sent =
        send(request_for_command<26>(client::to_tencent_live_26_alloc_tencent_live_engine::
                                         ToTencentLive26AllocTencentLiveEngineRequest{}));
    EXPECT_EQ(sent.result, 0);
    // The decoded answer is kept in a named variable because `state` below refers to a part of it.
    // Binding the reference straight to sent.response() would leave it pointing into a temporary
    // that ends with the statement. The other helpers follow the same pattern.
    const Response response = sent.response();
    const auto& state =
        std::get<to_tencent_live_response_either_data::AAllocTencentLiveEngine26Response>(
            *response.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_26;
    EXPECT_EQ(state->index(), 0u);
    return std::get<to_tencent_live_response_either_state_data_26::SuccessTencentLive26Response>(
               *state)
        .value.engine_pointer;
}

// Command 25: the Success alternative's index lists, or the Failed text.
struct Expanded {
    // Indexes in the order in which the answer gave them, which the tests compare as well:
    // creation and status lists come in ascending order, deletions from the highest down.
    std::vector<std::uint32_t> indexes;
    // Empty on Success, so a test can compare just this member when it expects a refusal;
    // `indexes` is empty then.
    std::string failure;
};

// Sends command 25 in one of its three forms and reduces the answer to an Expanded. `choice` is
// the position of the alternative in the request: 1 creates `size` instances, 2 deletes the
// indexes in `deleted`, and 3 asks for the status list. `size` matters with 1 and `deleted` with
// 2; the other forms ignore them.
Expanded expand(std::uint64_t engine, std::size_t choice, std::uint32_t size = 0,
                std::vector<std::uint32_t> deleted = {}) {
    Expand25 request;
    request.engine_pointer = engine;
    auto& either = request.instance_expand_either_data_request;
    if (choice == 1) {
        either.emplace(std::in_place_index<1>);
        std::get<instance_expand_either_data_request::InstanceExpandRequest10Data>(*either)
            .value.expand_size = size;
    } else if (choice == 2) {
        either.emplace(std::in_place_index<2>);
        std::get<instance_expand_either_data_request::InstanceDeleteRequest11Data>(*either)
            .value.delete_index = std::move(deleted);
    } else {
        // A `choice` other than 1 or 2 lands here and asks for the status list. That form carries
        // no value, so making the alternative current is all it needs.
        either.emplace(std::in_place_index<3>);
    }
    const Sent sent = send(request_for_command<25>(request));
    EXPECT_EQ(sent.result, 0);
    const Response response = sent.response();
    const auto& state = std::get<to_tencent_live_response_either_data::AInstanceExpand25Response>(
                            *response.to_tencent_live_response_either_data)
                            .value.to_tencent_live_response_either_state_data_25;
    Expanded out;
    // Position 1 of the state is Failed. It is handled first, because the std::get for the Success
    // alternative below would throw on it.
    if (state->index() == 1) {
        out.failure =
            std::get<to_tencent_live_response_either_state_data_25::FailedTencentLive25Response>(
                *state)
                .value.debug_message;
        return out;
    }
    const auto& result =
        std::get<to_tencent_live_response_either_state_data_25::SuccessTencentLive25Response>(
            *state)
            .value.instance_expand_either_data_response;
    // The answer's alternatives count from 0 while the request's count from 1, whose position 0 is
    // the empty command. So a creation sent as 1 is answered as 0, a deletion sent as 2 as 1, and
    // the status list falls to the default branch.
    switch (result->index()) {
        case 0:
            for (const auto& item :
                 std::get<instance_expand_either_data_response::InstanceExpandResponse10Data>(
                     *result)
                     .value.expand_result_list) {
                // A created instance is answered together with the engine it belongs to. It must
                // be the engine that was asked, or a caller would address the new index on the
                // wrong root.
                EXPECT_EQ(item.engine_pointer, engine);
                out.indexes.push_back(item.instance_index);
            }
            break;
        case 1:
            out.indexes =
                std::get<instance_expand_either_data_response::InstanceDeleteResponse11Data>(
                    *result)
                    .value.delete_result_list;
            break;
        default:
            for (const auto& item :
                 std::get<instance_expand_either_data_response::InstanceStatusResponse12Data>(
                     *result)
                     .value.status_result_list)
                out.indexes.push_back(item.instance_index);
    }
    return out;
}

// Asks one instance for its version and folds both outcomes into a single string: the version
// itself, or "Failed: " followed by the message. The text doubles as a probe for whether an
// instance exists, as a removed index gives the lookup failure. Its state is local apart from the
// shared entries, so several threads may call it at once.
std::string version_of(std::uint64_t engine, std::uint32_t index) {
    client::to_tencent_live_27_get_tencent_version::ToTencentLive27GetTencentVersionRequest request;
    request.engine_pointer_info.engine_pointer = engine;
    request.engine_pointer_info.instance_index = index;
    const Sent sent = send(request_for_command<27>(request));
    const Response response = sent.response();
    const auto& state =
        std::get<to_tencent_live_response_either_data::AGetTencentVersion27Response>(
            *response.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_27;
    return state->index() == 0
               ? std::get<
                     to_tencent_live_response_either_state_data_27::SuccessTencentLive27Response>(
                     *state)
                     .value.tencent_version
               : "Failed: " + std::get<to_tencent_live_response_either_state_data_27::
                                           FailedTencentLive27Response>(*state)
                                  .value.debug_message;
}

// Decodes bytes with the protoc program instead of this project's own codec. An error made alike
// in the project's encoder and decoder would cancel out in a round trip, but it shows here. `type`
// is the full message name, `proto` the file's path relative to VIRAV_PROTO_ROOT. The bytes go
// through a scratch file fed to standard input, so zero bytes and quotes never meet the shell.
std::string protoc_decode(const std::string& type, const std::string& proto,
                          const std::vector<std::uint8_t>& bytes) {
    test_support::ScratchDirectory scratch;
    test_support::write_text(scratch / "in.bin", std::string(bytes.begin(), bytes.end()));
    return test_support::run_command(std::string(VIRAV_PROTOC) + " --decode=" + type + " -I" +
                                     VIRAV_PROTO_ROOT + " " + proto + " < " + (scratch / "in.bin"));
}

// The malformed requests of every request entry are the table of tests/e2e/live_adapters.
TEST(TrtcAdapterEntry, LoadsThroughItsStubAndAnswersTestLogInfoWithNoBytes) {
    const Entries& entries = Entries::loaded();
    ASSERT_EQ(entries.warm_up, 0);
    ASSERT_NE(entries.command, nullptr);
    // Command 100 is answered by a reply that is called and carries nothing. An empty byte vector
    // alone could also mean that no reply came, hence the separate check of `called`.
    const Sent diagnostics = send(request_for_command<100>(std::int32_t{1}));
    EXPECT_EQ(diagnostics.result, 0);
    EXPECT_TRUE(diagnostics.reply.called);
    EXPECT_TRUE(diagnostics.reply.bytes.empty());
}

// The build information is checked in the text that protoc prints, where a message field opens
// with its name and a brace. The target string is compared in full, so this test holds for a
// library built for 64-bit x86 Linux with the GNU C library; a build for another target needs
// another expectation here.
TEST(TrtcAdapterEntry, Command10AnswersTheBuildInformationReadableByProtoc) {
    const Sent sent = send(request_for_command<10>(
        client::to_tencent_live_10_get_version::ToTencentLive10GetVersionRequest{}));
    ASSERT_EQ(sent.result, 0);
    const std::string decoded = protoc_decode(
        "command.module_live_tencent.to_tencent_live_client.command_to_tencent_live_client."
        "CommandToTencentLiveClientResponse",
        "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/"
        "command_to_tencent_live_client.proto",
        sent.reply.bytes);
    EXPECT_NE(decoded.find("a_get_version_10_response {"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("compiled_target_string: \"x86_64-unknown-linux-gnu\""),
              std::string::npos)
        << decoded;
}

// Walks one engine through creation, deletion and listing, and checks each step both in the answer
// and in the number of living clouds. The steps build on each other: the indexes expected later
// depend on how many were spent earlier, so a step added in the middle shifts the numbers after
// it.
TEST(TrtcAdapterCommands, InstancesAreCreatedDeletedAndListedByIndex) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    // Integers below 2^53 are held exactly by a double, which is how JavaScript stores its
    // numbers. An engine pointer above that could be rounded on its way through such a caller and
    // come back as another address.
    EXPECT_LT(engine, std::uint64_t{1} << 53);
    // The count covers the whole process, so the test compares against this baseline rather than
    // against fixed numbers. It is taken after new_engine(), which keeps whatever creating the
    // root does out of the differences.
    const std::size_t clouds = trtc::standin::live_sub_cloud_count();
    // An engine without instances answers the status command with a failure, not with an empty
    // Success. The manager's own list entry differs: with nothing in it, it calls its reply with
    // no bytes.
    EXPECT_EQ(expand(engine, 3).failure,
              "plugin_g_trtc_adapter_20_4_manager_list_instance err: -1004");
    // Expanding by 0 succeeds, answers an empty list and spends no index, as the next expansion
    // starts at 0.
    EXPECT_EQ(expand(engine, 1, 0).indexes, std::vector<std::uint32_t>{});
    EXPECT_EQ(expand(engine, 1, 3).indexes, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(trtc::standin::live_sub_cloud_count(), clouds + 3);

    // The highest index goes first: 5 fails before anything is removed.
    EXPECT_EQ(expand(engine, 2, 0, {2, 0, 5}).failure,
              "plugin_g_trtc_adapter_20_3 manager_drop_instance err: -1");
    EXPECT_EQ(expand(engine, 3).indexes, (std::vector<std::uint32_t>{0, 1, 2}));
    // The request names 0 before 2 and the answer names 2 before 0: the result follows the order
    // of removal, not the order of the request. A caller that pairs the two lists by position
    // would mix them up.
    EXPECT_EQ(expand(engine, 2, 0, {0, 2}).indexes, (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(expand(engine, 3).indexes, std::vector<std::uint32_t>{1});
    EXPECT_EQ(trtc::standin::live_sub_cloud_count(), clouds + 1);

    // Index 1 survived both deletions and still answers under its old number. The instances are
    // not renumbered when neighbours go, so a caller may hold on to an index for as long as that
    // instance lives.
    EXPECT_EQ(version_of(engine, 1), "11.0.0.standin");
    EXPECT_EQ(version_of(engine, 0),
              "Failed: plugin_g_trtc_adapter_20_2_manager_get_instance err: -1");
    // Indexes are never handed out twice; a second root counts from 0.
    EXPECT_EQ(expand(engine, 1, 1).indexes, std::vector<std::uint32_t>{3});
    const std::uint64_t second = new_engine();
    EXPECT_EQ(expand(second, 1, 1).indexes, std::vector<std::uint32_t>{0});

    // An expansion past the bound of 64 instances of an engine fails at once and creates
    // nothing: no instance, no thread.
    const auto threads = [] {
        // Linux shows one directory under /proc/self/task for each thread of the process, so
        // counting the entries counts the threads.
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& task :
             std::filesystem::directory_iterator("/proc/self/task"))
            ++count;
        return count;
    };
    // Taken after the second engine has its instance, so threads started for that one are in both
    // counts. A refused expansion that had started some instances before noticing the bound would
    // raise the second count.
    const std::size_t threads_before = threads();
    // The engine has 1 instance, so the sum is 4294967296. In 32 bits that wraps to 0 and would
    // pass a comparison with 64, so the check has to be made in a wider type or by subtraction.
    // The text repeats both numbers as they were asked for.
    EXPECT_EQ(expand(second, 1, 4294967295u).failure,
              "instance expand err: 1 instances and 4294967295 more pass the bound of 64 "
              "instances (tencent-live-instance-bound)");
    // The near edge of the same rule: 1 + 64 = 65 is one past the bound. The instance that is
    // already there counts, so 64 is the bound for the engine's total and not for a single
    // request.
    EXPECT_EQ(expand(second, 1, 64).failure,
              "instance expand err: 1 instances and 64 more pass the bound of 64 instances "
              "(tencent-live-instance-bound)");
    EXPECT_EQ(threads(), threads_before);
    EXPECT_EQ(expand(second, 3).indexes, std::vector<std::uint32_t>{0});

    // An engine pointer that no command 26 of this process returned is refused, not followed.
    for (const std::uint64_t unknown : {std::uint64_t{0}, engine + 8, std::uint64_t{0xDEAD0000}}) {
        // The three values are zero, an address just beside a real engine and one that is made up.
        // The adapter must compare them with the engines it handed out, since reading through them
        // could end the process. Command 25 puts the pointer into its text in decimal, so
        // 0xDEAD0000 appears as 3735879680, while command 27 answers as for an instance that is
        // not there.
        EXPECT_EQ(expand(unknown, 1, 1).failure,
                  "engine pointer is no engine of this process: " + std::to_string(unknown));
        EXPECT_EQ(version_of(unknown, 0),
                  "Failed: plugin_g_trtc_adapter_20_2_manager_get_instance err: -1");
    }
}

// Sends two forms of command 24 to one instance: a room switch that carries credentials, and an
// experimental call given as JSON. Both are judged by what arrived in the cloud's log, and the
// room switch also by what the adapter printed, where the credentials' values must not appear.
TEST(TrtcAdapterCommands, InstanceConfigSwitchesRoomsAndCallsTheExperimentalInterface) {
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes, std::vector<std::uint32_t>{0});
    // Builds a command 24 for this engine, lets `fill` choose its alternative and returns the
    // state of the answer. instance_index is left at its default of 0, which is why the test first
    // asserts that the only instance got index 0.
    const auto config = [&](auto fill) {
        Config24 request;
        request.engine_pointer_info.engine_pointer = engine;
        fill(request);
        const Sent sent = send(request_for_command<24>(request));
        EXPECT_EQ(sent.result, 0);
        // The answer is a temporary here, which works because the lambda returns the state by
        // value: the copy is made before the temporary ends. A reference return type would dangle.
        return std::get<to_tencent_live_response_either_data::AInstanceConfig24Response>(
                   *sent.response().to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_24.value();
    };
    trtc::standin::clear_call_log();
    // GoogleTest captures at the level of the file descriptor, so lines printed by the loaded
    // library are caught as well as this program's own. One capture of stdout may be open at a
    // time, and the matching GetCapturedStdout both reads and closes it, so it must come before
    // the next capture begins.
    testing::internal::CaptureStdout();
    auto switched = config([](Config24& r) {
        r.instance_config_either_data.emplace(std::in_place_index<2>);
        auto& room = std::get<noise_sibling::instance_config_either_data::SwitchRoomField12Data>(
                         *r.instance_config_either_data)
                         .value;
        room.switching_room_info.room_ident_either_data.emplace(std::in_place_index<1>);
        std::get<room_ident_either_data::RoomIdString>(
            *room.switching_room_info.room_ident_either_data)
            .value = "next-room";
        // Both credentials begin with "secret-", so one search for that prefix covers the two of
        // them in the adapter's output and in the cloud's log. A new credential in this test
        // should carry the same prefix to be covered.
        room.user_sig_data = "secret-signature-value";
        room.private_map_key = "secret-map-key-value";
    });
    const std::string adapter_log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(switched.index(), 0u);
    // The adapter's request line names the credentials without their values.
    EXPECT_NE(adapter_log.find("command case: 24"), std::string::npos);
    EXPECT_NE(adapter_log.find("user_sig_data"), std::string::npos);
    EXPECT_NE(adapter_log.find("private_map_key"), std::string::npos);
    EXPECT_EQ(adapter_log.find("secret-"), std::string::npos);
    const auto switch_log = trtc::standin::call_log();
    // The start of a log line varies with the cloud that wrote it, so just the tail is compared.
    // It says that both credentials reached the cloud and names them without their values, which
    // the loop below checks for the remaining lines as well.
    EXPECT_TRUE(std::ranges::any_of(switch_log, [](const std::string& line) {
        return line.ends_with(" switchRoom room: 'next-room', userSig, privateMapKey");
    }));
    for (const auto& line : switch_log) EXPECT_EQ(line.find("secret-"), std::string::npos) << line;

    trtc::standin::clear_call_log();
    // Position 7 is the experimental command, and inside it position 2 takes the call as finished
    // JSON text. That text must reach the cloud unchanged, character for character, as the log
    // check at the end compares it with the same literal.
    auto experiment = config([](Config24& r) {
        r.instance_config_either_data.emplace(std::in_place_index<7>);
        auto& call =
            std::get<noise_sibling::instance_config_either_data::ExperimentCommandFieldDataNoise>(
                *r.instance_config_either_data)
                .value.experiment_call_either_data_command;
        call.emplace(std::in_place_index<2>);
        std::get<noise_sibling::experiment_interface_message_noise::
                     experiment_call_either_data_command::JsonExperimentFieldStringData>(*call)
            .value = R"({"api":"enableAudioAGC","params":{"enable":1}})";
    });
    ASSERT_EQ(experiment.index(), 0u);
    // The cloud's own answer travels back in the Success message. It differs from the request by
    // "code":0, so an adapter that merely echoed the request would fail here.
    EXPECT_EQ(std::get<to_tencent_live_response_either_state_data_24::SuccessTencentLive24Response>(
                  experiment)
                  .value.experiment_command_response_string,
              R"({"api":"enableAudioAGC","code":0,"params":{"enable":1}})");
    const auto log = trtc::standin::call_log();
    EXPECT_TRUE(std::ranges::any_of(log, [](const std::string& line) {
        return line.ends_with(
            R"( callExperimentalAPI {"api":"enableAudioAGC","params":{"enable":1}})");
    }));
}

// Checks that the nested parts of a publish request survive the conversion into the cloud's own
// structures. Two layouts name different users in different kinds of room: if the converted
// layouts shared one user record, the log would show the same name twice instead of alice and then
// bob.
TEST(TrtcAdapterCommands, PublishingHandsEachLayoutItsOwnFixedUser) {
    namespace publish = noise_sibling::start_publish_media_stream_message;
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes, std::vector<std::uint32_t>{0});
    // `text` decides the kind of room: null gives a room number, anything else a text room, and
    // then `number` is ignored. The log shows the kinds apart, as alice@#31 for a number and
    // bob@'room-b' for a text.
    const auto user = [](const char* id, std::uint32_t number, const char* text) {
        publish::TencentRtcUser record;
        record.user_id = id;
        auto& room = record.room_info_data.room_ident_either_data;
        if (text) {
            room.emplace(std::in_place_index<1>);
            std::get<room_ident_either_data::RoomIdString>(*room).value = text;
        } else {
            room.emplace(std::in_place_index<0>);
            std::get<room_ident_either_data::RoomIdNumber>(*room).value = number;
        }
        return record;
    };
    noise_sibling::StartPublishMediaStreamMessage start;
    start.publish_target_data.publish_mode = 3;
    start.publish_target_data.cdn_url_list.push_back({"rtmp://127.0.0.1/live/a", true});
    start.publish_target_data.tencent_mix_stream_ident = user("mixer", 31, nullptr);
    for (const auto& fixed : {user("alice", 31, nullptr), user("bob", 0, "room-b")}) {
        publish::TencentVideoLayout layout;
        layout.fixed_video_user = fixed;
        start.tencent_mixing_config_data.tencent_video_layout_list.push_back(layout);
    }
    start.tencent_mixing_config_data.tencent_audio_mix_user_list.push_back(
        user("carol", 31, nullptr));
    // A watermark with default values is enough, since the log line reports how many there are and
    // not what they hold.
    start.tencent_mixing_config_data.water_mark_list.emplace_back();
    Config24 request;
    request.engine_pointer_info.engine_pointer = engine;
    request.instance_config_either_data.emplace(std::in_place_index<3>);
    std::get<noise_sibling::instance_config_either_data::StartPublishMediaStreamField30Data>(
        *request.instance_config_either_data)
        .value = start;
    trtc::standin::clear_call_log();
    const Sent sent = send(request_for_command<24>(request));
    ASSERT_EQ(sent.result, 0);
    const auto log = trtc::standin::call_log();
    // The whole conversion is compared as one line. The request gives no video size or rate, so
    // 1080x1920@30 comes from defaults; the order of the layouts is the order in which they were
    // pushed.
    EXPECT_TRUE(std::ranges::any_of(log, [](const std::string& line) {
        return line.ends_with(
            " startPublishMediaStream mode: 3, cdn: rtmp://127.0.0.1/live/a, mix identity: "
            "mixer@#31, video: 1080x1920@30, layout: alice@#31, layout: bob@'room-b', audio: "
            "carol@#31, watermarks: 1");
    })) << (log.empty() ? "" : log.back());
}

// Calls the manager entries directly, below the command level, with a handle of their own. This
// shows what the command texts hide: the plain return codes, what happens to the out parameters,
// and the exact bytes of a list.
TEST(TrtcAdapterManager, ListBytesDecodeWithProtocAndLookupsFollowRemovals) {
    const Entries& entries = Entries::loaded();
    const std::uint64_t engine = new_engine();
    void* manager = nullptr;
    ASSERT_EQ(entries.alloc_manager(&manager), 0);
    // The commands carry the engine as an integer and the create entry takes it as an address, so
    // the value is turned back here. It names the root on which the manager's new instance is
    // created.
    void* root = reinterpret_cast<void*>(static_cast<std::uintptr_t>(engine));
    // Starts at a value that no creation here should produce, so an entry that succeeded without
    // writing its index would be noticed in the first round, where 0 is expected.
    std::uint64_t index = 99;
    for (std::uint64_t expected : {0, 1, 2}) {
        ASSERT_EQ(entries.create(manager, &index, root), 0);
        EXPECT_EQ(index, expected);
    }
    ASSERT_EQ(entries.drop(manager, 1), 0);
    // A second drop of the same index is answered with -1 and changes nothing else, so callers may
    // race to remove an instance and exactly one of these two calls reports success.
    EXPECT_EQ(entries.drop(manager, 1), -1);
    Reply listed;
    ASSERT_EQ(entries.list(manager, &listed, &keep_list), 0);
    // Tag 0x18 is field 3 as a varint (3 * 8 + 0 = 24), followed by the index. The elements are
    // written unpacked, with a tag before each, and index 0 is written out too although it is the
    // default of a single field. A packed list would read 1A 02 00 02. A change of form would
    // alter these bytes for readers that compare them.
    EXPECT_EQ(listed.bytes, (std::vector<std::uint8_t>{0x18, 0x00, 0x18, 0x02}));
    EXPECT_EQ(protoc_decode("business.information.ship_element_vector.ShipElementVector",
                            "proto_google_orrin/business/information/ship_element_vector.proto",
                            listed.bytes),
              "element_vector_usize: 0\nelement_vector_usize: 2\n");
    void* inner = nullptr;
    // A lookup that fails leaves the out pointer null as it was, so a caller that starts from null
    // can test either the code or the pointer.
    EXPECT_EQ(entries.get(manager, 1, &inner), -1);
    EXPECT_EQ(inner, nullptr);
    EXPECT_EQ(entries.get(manager, 2, &inner), 0);
    EXPECT_NE(inner, nullptr);

    // A failed creation (no root) spends its index.
    EXPECT_EQ(entries.create(manager, &index, nullptr), -1);
    // 0, 1 and 2 went to the first three creations and 3 to the failed one, so this one gets 4.
    // Neither the drop of 1 nor the failure puts a number back.
    ASSERT_EQ(entries.create(manager, &index, root), 0);
    EXPECT_EQ(index, 4u);
    // A handle of another kind is refused.
    int other = 0;
    EXPECT_EQ(entries.drop(&other, 0), -1);

    // An empty list still calls the reply once, with no bytes.
    void* fresh = nullptr;
    ASSERT_EQ(entries.alloc_manager(&fresh), 0);
    Reply empty;
    // Whatever the reply callback returns becomes the entry's result. A value other than 0 shows
    // that the 7 came from the callback and is not the entry's own success code.
    empty.answer = 7;
    EXPECT_EQ(entries.list(fresh, &empty, &keep_list), 7);
    EXPECT_TRUE(empty.called);
    EXPECT_TRUE(empty.bytes.empty());
}

// Creates, looks up and drops from several threads on one manager. If two creations could get the
// same index, or a lookup could miss an instance that its own thread has just made, the checks on
// the distinct indexes and on the final list would show it.
TEST(TrtcAdapterManager, ThreadsCreatingLookingUpAndDroppingGetDistinctIndexes) {
    const Entries& entries = Entries::loaded();
    const std::uint64_t engine = new_engine();
    void* manager = nullptr;
    ASSERT_EQ(entries.alloc_manager(&manager), 0);
    void* root = reinterpret_cast<void*>(static_cast<std::uintptr_t>(engine));
    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    // Each thread appends to its own inner vector, so no lock is needed. The outer vector gets its
    // full size before the first thread starts and is not resized, so made[t] stays in place.
    std::vector<std::vector<std::uint64_t>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::uint64_t index = 0;
                // A failed creation is skipped here and shows up later as a count below 48. Going
                // on with the round would look up index 0, which may belong to another thread.
                if (entries.create(manager, &index, root) != 0) continue;
                made[t].push_back(index);
                void* inner = nullptr;
                EXPECT_EQ(entries.get(manager, index, &inner), 0);
                // Rounds 0, 2 and 4 drop what they made and 1, 3 and 5 keep it, so a thread leaves
                // 3 of its 6 instances and the eight threads leave 24.
                if (round % 2 == 0) {
                    EXPECT_EQ(entries.drop(manager, index), 0);
                }
            }
        });
    for (auto& thread : threads) thread.join();
    std::set<std::uint64_t> all;
    std::size_t count = 0;
    for (const auto& indexes : made) {
        all.insert(indexes.begin(), indexes.end());
        count += indexes.size();
    }
    EXPECT_EQ(count, std::size_t{kThreads * kRounds});
    // The set drops duplicates, so equal sizes mean that the 48 indexes are all different.
    // Together with the next check, where the largest must be 47, this leaves exactly 0 to 47 with
    // no gap.
    EXPECT_EQ(all.size(), count);
    EXPECT_EQ(*all.rbegin(), count - 1);
    Reply listed;
    ASSERT_EQ(entries.list(manager, &listed, &keep_list), 0);
    auto decoded = ShipElementVector::decode(listed.bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->element_vector_usize.size(), std::size_t{kThreads * kRounds / 2});
}

// Deletes four instances while four threads keep asking them for their version. An instance must
// stay usable until a command that already found it has finished; if the deletion freed it at
// once, a reader would touch dead memory, which may end the process or give a text other than the
// two accepted ones.
TEST(TrtcAdapterCommands, ADeleteDuringRunningCommandsLeavesNoDanglingInstance) {
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 4).indexes.size(), 4u);
    std::vector<std::thread> readers;
    for (std::uint32_t index = 0; index < 4; ++index)
        readers.emplace_back([&, index] {
            for (int round = 0; round < 20; ++round) {
                const std::string version = version_of(engine, index);
                // Both answers are right, because it depends on the scheduler whether a round runs
                // before or after the deletion. What must not appear is a third text.
                EXPECT_TRUE(version == "11.0.0.standin" ||
                            version ==
                                "Failed: plugin_g_trtc_adapter_20_2_manager_get_instance err: -1")
                    << version;
            }
        });
    // Sent from the main thread while the readers are running. Nothing waits for the readers to
    // have started, so the overlap varies from run to run; the four instances must be gone when
    // the command answers in any case.
    EXPECT_EQ(expand(engine, 2, 0, {3, 2, 1, 0}).indexes, (std::vector<std::uint32_t>{3, 2, 1, 0}));
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(expand(engine, 3).failure,
              "plugin_g_trtc_adapter_20_4_manager_list_instance err: -1004");
}

// The entry's codes are checked in the order in which it can refuse: the pointer, the length, the
// decoding, the engine and the instances. After that one accepted request shows what the switch
// does to the instances of the engine.
TEST(TrtcAdapterEntry, ProcessingSwitchTable) {
    const Entries& entries = Entries::loaded();
    const std::uint64_t engine = new_engine();
    // Builds the encoded request. `alternative` picks the engine's kind, 1 for Tencent and
    // otherwise the other kind, while `pointer` is used for both. Without `with_target` the
    // message has no enabled_ident, so `target` is ignored.
    const auto info = [](std::size_t alternative, std::uint64_t pointer, bool with_target,
                         std::uint32_t target) {
        ProcessEnabledInfo message;
        if (alternative == 1) {
            message.engine_pointer_either_data.emplace(std::in_place_index<1>);
            std::get<engine_pointer_either_data::EnginePointerTencent>(
                *message.engine_pointer_either_data)
                .value = pointer;
        } else {
            message.engine_pointer_either_data.emplace(std::in_place_index<0>);
            std::get<engine_pointer_either_data::EnginePointerVidoz>(
                *message.engine_pointer_either_data)
                .value = pointer;
        }
        if (with_target) {
            message.enabled_ident.emplace();
            auto& memory = message.enabled_ident->shared_memory_type_either_data;
            memory.emplace(std::in_place_index<1>);
            std::get<shared_memory_type_either_data::TencentDataMemoryInfo>(*memory)
                .value.instance_index = target;
        }
        return message.encode_to_vec();
    };
    // A null address is refused by its own code even though a length of 3 is given, and a real
    // address with length 0 gets a different one. The tests tell these apart from bytes that
    // cannot be decoded, which give -1006.
    EXPECT_EQ(entries.allow_processing(nullptr, 3), -150);
    const std::uint8_t one = 0;
    EXPECT_EQ(entries.allow_processing(&one, 0), -151);
    // The high bit of a varint byte says that another byte follows. Both bytes have it set, so the
    // first tag never ends and the decoding must fail.
    const std::vector<std::uint8_t> garbage{0xFF, 0xFF};
    EXPECT_EQ(entries.allow_processing(garbage.data(), garbage.size()), -1006);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int32_t code;
    };
    // These cases have to run before the expansion below, since the last one needs an engine
    // without instances. The first one shows that the kind of the engine counts before its
    // pointer: the pointer is a real one, but under the other kind it is refused with -111. The
    // code -1004 is the one that the status command also reports for an engine without instances.
    for (const Case& c :
         std::vector<Case>{{"vidoz engine", info(0, engine, false, 0), -111},
                           {"pointer 0", info(1, 0, false, 0), -112},
                           {"unknown pointer", info(1, engine + 16, false, 0), -112},
                           {"no instances", info(1, engine, true, 0), -1004}}) {
        EXPECT_EQ(entries.allow_processing(c.bytes.data(), c.bytes.size()), c.code) << c.name;
    }
    ASSERT_EQ(expand(engine, 1, 3).indexes.size(), 3u);
    trtc::standin::clear_call_log();
    // Instance 1 of the three is the target. The switch goes through the whole engine in index
    // order: 0 and 2 are turned off and 1 is turned on, so at most one instance processes video
    // after a request.
    const auto target = info(1, engine, true, 1);
    EXPECT_EQ(entries.allow_processing(target.data(), target.size()), 0);
    std::vector<std::string> switches;
    for (const auto& line : trtc::standin::call_log())
        if (line.find("enableLocalVideoCustomProcess") != std::string::npos)
            switches.push_back(line.substr(line.find("enable:")));
    // The function's name in the log line has "enable" followed by "L", so the search for
    // "enable:" with its colon skips it and finds the first argument. What is cut before it is the
    // part that differs from cloud to cloud.
    EXPECT_EQ(switches, (std::vector<std::string>{"enable: false, format: 0, type: 0",
                                                  "enable: true, format: 3, type: 1",
                                                  "enable: false, format: 0, type: 0"}));
}

// Covers two small entries. The version entry must answer 0 for a category it does not know and
// say so in the values; the signature entry must fail without calling its reply when the signature
// plugin is not there.
TEST(TrtcAdapterUtility, DefaultOpenGlVersionsAndTheMissingSignaturePlugin) {
    const Entries& entries = Entries::loaded();
    struct Case {
        std::int32_t category;
        std::int32_t major, minor, core, forward;
    };
    // Category 2 gives OpenGL 3.2 with the core profile and forward compatibility. The other
    // categories tried, a negative one among them, give -1 in all four fields, so a caller has to
    // look at the values and not at the result code.
    for (const Case& c : std::vector<Case>{
             {2, 3, 2, 1, 1}, {7, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {1, -1, -1, -1, -1}}) {
        Reply reply;
        ASSERT_EQ(entries.version_config(&reply, c.category, &keep), 0);
        auto version = GlVersion::decode(reply.bytes);
        ASSERT_TRUE(version.has_value());
        EXPECT_EQ(version->m_version_major, c.major) << c.category;
        EXPECT_EQ(version->m_version_minor, c.minor) << c.category;
        EXPECT_EQ(version->m_core_profile, c.core) << c.category;
        EXPECT_EQ(version->m_forward_compat, c.forward) << c.category;
    }
    Reply signature;
    // A well-formed message: tag 0x0A is field 1 with a length, and the length is 0. The decoding
    // therefore has no reason to fail on it.
    const std::vector<std::uint8_t> request{0x0A, 0x00};
    EXPECT_EQ(entries.user_signature(request.data(), request.size(), &signature, &keep), -1);
    EXPECT_FALSE(signature.called);
}

namespace noise = client::to_tencent_live_24_instance_config::
    to_tencent_live24_instance_config_request::experiment_interface_message_noise;

// Calls the JSON entry with encoded bytes. `answer` is what the callback will return, while
// `*result` receives what the entry itself returned; the tests compare the two because the entry
// derives one from the other. As in send_bytes, empty input is passed as a real address with
// length 0.
Reply experiment_json(const std::vector<std::uint8_t>& bytes, std::int32_t answer,
                      std::int32_t* result) {
    static constexpr std::uint8_t kNoBytes = 0;
    Reply reply;
    reply.answer = answer;
    *result = Entries::loaded().experiment_json(bytes.empty() ? &kNoBytes : bytes.data(),
                                                bytes.size(), &reply, &keep);
    return reply;
}

// The text as Node writes the same value with JSON.stringify(value, null, 4).
std::string node_stringify(const std::string& text) {
    // Node's output is the reference for both layout and escaping. The script stands in single
    // quotes for the shell, so it must not contain one; its double quotes are escaped for C++ and
    // reach Node as they are. The text is read from standard input, which keeps its own quotes
    // away from the shell. A `node` program has to be on the path.
    test_support::ScratchDirectory scratch;
    test_support::write_text(scratch / "in.json", text);
    return test_support::run_command(
        "node -e 'process.stdout.write(JSON.stringify(JSON.parse(require(\"fs\").readFileSync(0, "
        "\"utf8\")), null, 4))' < " +
        (scratch / "in.json"));
}

// Zero bytes are a valid encoding of a message whose fields are all at their defaults, so the
// entry answers a complete skeleton rather than an error. The empty list stays on one line and the
// absent flag becomes null. The result 3 is the callback's answer, passed through on success.
TEST(TrtcAdapterExperimentJson, AnEmptyRequestGivesTheSevenLineSkeleton) {
    std::int32_t result = 0;
    const Reply reply = experiment_json({}, 3, &result);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(reply.text(),
              "{\n    \"api\": \"\",\n    \"params\": {\n        \"configs\": [],\n"
              "        \"enable\": null\n    }\n}");
    EXPECT_EQ(node_stringify(reply.text()), reply.text());
}

// The three states of `enable` must stay apart in the text: an explicit false is not the same as
// an absent value, which prints null. Encoding and decoding lie between the request and the text,
// so the presence of the flag has to survive both.
TEST(TrtcAdapterExperimentJson, ConfigsKeepTheirOrderAndEscapesMatchNode) {
    struct Case {
        const char* name;
        std::optional<bool> enable;
        const char* enable_text;
    };
    for (const Case& c : std::vector<Case>{
             {"false", false, "false"}, {"true", true, "true"}, {"absent", std::nullopt, "null"}}) {
        noise::ExperimentApiStruct request;
        request.api = "setAudioNoise";
        request.params.enable = c.enable;
        request.params.configs.push_back({"level\"quoted\"\nline", "\u00e9t\u00e9 \x01", "d1"});
        request.params.configs.push_back({"second", "v2", ""});
        std::int32_t result = -99;
        const Reply reply = experiment_json(request.encode_to_vec(), 0, &result);
        EXPECT_EQ(result, 0) << c.name;
        const std::string text = reply.text();
        EXPECT_EQ(node_stringify(text), text) << c.name;
        EXPECT_NE(text.find("\"key\": \"level\\\"quoted\\\"\\nline\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"value\": \"\u00e9t\u00e9 \\u0001\""), std::string::npos) << text;
        EXPECT_LT(text.find("\"level"), text.find("\"second\""));
        EXPECT_NE(text.find(std::string("\"enable\": ") + c.enable_text), std::string::npos)
            << text;
    }
}

// When the request cannot be decoded, the reply still gets a text, which begins with the entry's
// name. The result must then be negative, even if the callback answered with success.
TEST(TrtcAdapterExperimentJson, AnUndecodableRequestAnswersTheFailureText) {
    noise::ExperimentApiStruct request;
    // The byte 0xFF does not occur in UTF-8, and a protobuf string field must hold UTF-8, so the
    // decoder refuses this request although its framing is intact.
    request.api = "\xFF\xFE";
    struct Case {
        std::int32_t answer;
        std::int32_t result;
    };
    // A negative answer of the callback is kept, and 0 or a positive one is turned into -1: 0
    // gives -1, -7 stays -7, 5 gives -1. On success the answer is passed on as it is, as the
    // skeleton test shows with 3.
    for (const Case& c : std::vector<Case>{{0, -1}, {-7, -7}, {5, -1}}) {
        std::int32_t result = 0;
        const Reply reply = experiment_json(request.encode_to_vec(), c.answer, &result);
        EXPECT_EQ(result, c.result) << c.answer;
        EXPECT_TRUE(reply.text().starts_with(
            "plugin_g_trtc_adapter_61_0_noise_json_default_struct_to_json error: "))
            << reply.text();
        EXPECT_NE(reply.text().find("proto decode error: "), std::string::npos) << reply.text();
    }
}

// The setting is looked at again when an instance is created, so changing it between two
// expansions in one process takes effect at the next one. Unset, empty, 0, off, no and false leave
// the proxy off, whatever their case; another value turns it on. "falsely" shows that the whole
// word is compared and not its beginning.
TEST(TrtcAdapterCommands, TheProxySwitchFollowsDebugEnableProxy) {
    const std::uint64_t engine = new_engine();
    struct Case {
        const char* value;  // null: unset
        bool proxy;
    };
    for (const Case& c : std::vector<Case>{{nullptr, false},
                                           {"", false},
                                           {"0", false},
                                           {"OFF", false},
                                           {"No", false},
                                           {"false", false},
                                           {"1", true},
                                           {"yes", true},
                                           {"on", true},
                                           {"TRUE", true},
                                           {"falsely", true}}) {
        if (c.value)
            set_test_env("DEBUG_ENABLE_PROXY", c.value);
        else
            set_test_env("DEBUG_ENABLE_PROXY", nullptr);
        trtc::standin::clear_call_log();
        // One more instance joins the engine in each round. The eleven cases stay well under the
        // bound of 64 instances; a much longer table would need a new engine.
        ASSERT_EQ(expand(engine, 1, 1).indexes.size(), 1u);
        const auto log = trtc::standin::call_log();
        const bool proxied = std::ranges::any_of(log, [](const std::string& line) {
            return line.starts_with(
                "premier setSocks5Proxy 127.0.0.1:8898, username: , password "
                "empty, https: true, tcp: true, udp: true");
        });
        EXPECT_EQ(proxied, c.proxy) << (c.value ? c.value : "unset");
    }
    set_test_env("DEBUG_ENABLE_PROXY", nullptr);
}

}  // namespace

namespace room18 = client::to_tencent_live_18_room_enter_leave_tencent;
using Room18 = room18::ToTencentLive18RoomEnterLeaveTencentRequest;
namespace room18_request = room18::to_tencent_live18_room_enter_leave_tencent_request;

// Command 18 on instance `index` of `engine`: "" for Success, else the Failed text.
std::string room_command(std::uint64_t engine, std::uint32_t index,
                         std::optional<std::size_t> choice,
                         const room18_request::TencentEnterRoomParameter& enter = {}) {
    Room18 request;
    request.engine_pointer_info.engine_pointer = engine;
    request.engine_pointer_info.instance_index = index;
    auto& either = request.enter_leave_room_either_data;
    // The choice is cleared first, so that an empty `choice` is sent as a request with nothing
    // selected, whatever the message holds when it is made. The comparisons below are false for an
    // empty optional and leave it that way.
    either.reset();
    if (choice == 0u) either.emplace(std::in_place_index<0>);
    if (choice == 1u)
        either.emplace(
            std::in_place_index<1>,
            room18_request::enter_leave_room_either_data::EnterRoomParameterField{enter});
    if (choice == 2u) either.emplace(std::in_place_index<2>);
    const Sent sent = send(request_for_command<18>(request));
    EXPECT_EQ(sent.result, 0);
    const Response response = sent.response();
    const auto& state =
        std::get<to_tencent_live_response_either_data::ARoomEnterLeaveTencent18Response>(
            *response.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_18;
    return state->index() == 0
               ? ""
               : std::get<
                     to_tencent_live_response_either_state_data_18::FailedTencentLive18Response>(
                     *state)
                     .value.debug_message;
}

// An entry of `user` with a signature of its own into a numeric or text room.
room18_request::TencentEnterRoomParameter entry_of(const std::string& user,
                                                   std::optional<std::uint32_t> room,
                                                   std::optional<std::string> text_room) {
    // `room` and `text_room` fill the same choice, so with both given the text room, set last,
    // would stay; with neither the choice is left unset, which the refusal cases need. The
    // signature carries the user's name after "secret-", the prefix that the log checks search
    // for.
    room18_request::TencentEnterRoomParameter enter;
    auto& parameter = enter.enter_room_parameter;
    parameter.sdk_app_id = 1400;
    parameter.user_id = user;
    parameter.user_sig = "secret-signature-" + user;
    auto& ident = parameter.room_ident_either_data;
    ident.reset();
    if (room) ident.emplace(std::in_place_index<0>, *room);
    if (text_room) ident.emplace(std::in_place_index<1>, *text_room);
    return enter;
}

// The stand-in's log lines that contain `part`.
std::vector<std::string> log_lines_with(const std::string& part) {
    // Reads a snapshot of the log and matches anywhere in a line. An empty `part` matches each
    // line, so expecting 0 lines for it means that the whole log is empty. A blank in front of a
    // function name in `part` keeps longer names that end the same way from matching.
    std::vector<std::string> found;
    for (const std::string& line : trtc::standin::call_log())
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

// Runs each entry into a room with its own mix of room fields and compares the cloud's line with
// the converted values. The adapter's output and the cloud's log are searched for the credentials
// as well. A leave follows in each round, so the instance is out of the room before the next case.
TEST(TrtcAdapterRoom, EntriesPassTheConvertedParametersAndLeaveTheSignatureUnlogged) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    using Enter = room18_request::TencentEnterRoomParameter;
    struct Case {
        const char* name;
        Enter enter;
        std::string failure;
        std::string entered;  // the tail of the stand-in's line, empty for no entry
    };
    // Carries a number in the direct room field and a text in the room information. Both reach the
    // cloud: room #5 from the first, strRoomId 'info-room' from the second. The role 7 and the
    // scene 7 are not known and become 20 and 0.
    Enter both = entry_of("u1", 5, std::nullopt);
    both.enter_room_parameter.room_info.emplace();
    both.enter_room_parameter.room_info->room_ident_either_data.emplace(std::in_place_index<1>,
                                                                        "info-room");
    both.enter_room_parameter.role_field = 7;
    both.enter_room_parameter.private_map_key = "secret-map-key";
    both.enter_room_scene = 7;
    Enter text = entry_of("u2", std::nullopt, "text-room");
    text.enter_room_parameter.role_field = 21;
    text.enter_room_scene = 2;
    text.enter_room_parameter.stream_id = "stream-1";
    text.enter_room_parameter.user_define_record_id = "record-1";
    text.enter_room_parameter.business_info = R"({"Str_uc_params":{"pure_audio_push_mod":1}})";
    // Names a room just in the optional room information. That does not replace the direct field:
    // the entry is refused as if no room had been given.
    Enter info_only = entry_of("u3", std::nullopt, std::nullopt);
    info_only.enter_room_parameter.room_info.emplace();
    info_only.enter_room_parameter.room_info->room_ident_either_data.emplace(std::in_place_index<0>,
                                                                             9u);
    // Room 6 would be enough by itself, but room information that is present and names no room is
    // refused with a text of its own. Leaving the information out altogether is accepted, as the
    // text room case shows.
    Enter empty_info = entry_of("u4", 6, std::nullopt);
    empty_info.enter_room_parameter.room_info.emplace();
    empty_info.enter_room_parameter.room_info->room_ident_either_data.reset();
    // Copied from info_only after that one was filled, and then emptied, so it has the room
    // information but neither room. The direct field is reported first, so it gets the same text
    // as info_only and not that of empty_info.
    Enter neither = info_only;
    neither.enter_room_parameter.room_info->room_ident_either_data.reset();
    for (const Case& c : std::vector<Case>{
             {"numeric room beside a text one, unknown role and scene", both, "",
              "enterRoom sdkAppId: 1400, userId: u1, room: #5, role: 20, scene: 0, userSig, "
              "strRoomId: 'info-room', privateMapKey"},
             {"text room with the recording names", text, "",
              "enterRoom sdkAppId: 1400, userId: u2, room: 'text-room', role: 21, scene: 2, "
              "userSig, streamId: stream-1, userDefineRecordId: record-1, businessInfo"},
             {"only the room information names a room", info_only,
              "proto_field.room_ident_either_data_case() ROOM_IDENT_EITHER_DATA_NOT_SET err", ""},
             {"neither names a room", neither,
              "proto_field.room_ident_either_data_case() ROOM_IDENT_EITHER_DATA_NOT_SET err", ""},
             {"room information without a room", empty_info,
              "proto_field.room_info().room_ident_either_data_case() "
              "ROOM_IDENT_EITHER_DATA_NOT_SET err",
              ""},
         }) {
        trtc::standin::clear_call_log();
        testing::internal::CaptureStdout();
        EXPECT_EQ(room_command(engine, index, 1, c.enter), c.failure) << c.name;
        const std::string adapter_log = testing::internal::GetCapturedStdout();
        const auto entered = log_lines_with(" enterRoom ");
        if (c.entered.empty()) {
            // What follows << in a GoogleTest assertion is evaluated just when the assertion
            // fails. So entered.at(0) runs when there is an unexpected line to show; on the good
            // path the vector is empty and at(0) would throw.
            EXPECT_TRUE(entered.empty()) << c.name << ": " << entered.at(0);
        } else {
            ASSERT_EQ(entered.size(), 1u) << c.name;
            EXPECT_TRUE(entered[0].ends_with(c.entered)) << c.name << ": " << entered[0];
            EXPECT_NE(adapter_log.find("request enter room, index: " + std::to_string(index) +
                                       ", pointer address: 0x"),
                      std::string::npos)
                << c.name;
        }
        EXPECT_EQ(adapter_log.find("secret-"), std::string::npos) << c.name << adapter_log;
        for (const auto& line : trtc::standin::call_log()) {
            EXPECT_EQ(line.find("secret-"), std::string::npos) << line;
        }
        // The leave is sent after refused entries as well, and it must succeed there too: leaving
        // is answered with Success and reaches the cloud once, whether or not a room was entered.
        // The log was cleared at the start of the round, so one line is expected.
        EXPECT_EQ(room_command(engine, index, 2), "") << c.name;
        EXPECT_EQ(log_lines_with(" exitRoom").size(), 1u) << c.name;
    }
}

// Covers the answers to a command 18 that enters no room. sdk_calls says how often the cloud
// should see exitRoom, which separates a refusal inside the adapter from one that came back from
// the cloud. An index that does not exist and an engine that is unknown give the same text.
TEST(TrtcAdapterRoom, AlternativesWithoutAnEntryAnswerTheirTexts) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    struct Case {
        std::uint64_t engine;
        std::uint32_t index;
        std::optional<std::size_t> choice;
        std::string failure;
        std::size_t sdk_calls;
    };
    for (const Case& c : std::vector<Case>{
             {engine, index, std::nullopt, "ENTER_LEAVE_ROOM_EITHER_DATA_NOT_SET err", 0},
             {engine, index, 0, "kEmptyCommandEitherFieldData err", 0},
             {engine, index, 2, "", 1},
             {engine, index + 1, 2, "plugin_g_trtc_adapter_20_2_manager_get_instance err: -1", 0},
             {engine + 8, index, 2, "plugin_g_trtc_adapter_20_2_manager_get_instance err: -1", 0},
         }) {
        trtc::standin::clear_call_log();
        EXPECT_EQ(room_command(c.engine, c.index, c.choice), c.failure) << c.failure;
        EXPECT_EQ(log_lines_with(" exitRoom").size(), c.sdk_calls) << c.failure;
    }
}

// With an empty signature the adapter asks its own signature entry for one. Without the signature
// plugin that entry answers -1, which is logged, and the entry into the room goes on unsigned. The
// room service and not the adapter then decides about such a user.
TEST(TrtcAdapterRoom, AnEmptySignatureWithoutTheSignaturePluginEntersWithoutOne) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    auto enter = entry_of("unsigned-user", 41, std::nullopt);
    enter.enter_room_parameter.user_sig.clear();
    trtc::standin::clear_call_log();
    testing::internal::CaptureStdout();
    EXPECT_EQ(room_command(engine, index, 1, enter), "");
    const std::string adapter_log = testing::internal::GetCapturedStdout();
    EXPECT_NE(adapter_log.find("user signature empty: unsigned-user"), std::string::npos)
        << adapter_log;
    EXPECT_NE(adapter_log.find("plugin_g_trtc_adapter_41_0_generate_user_signature failed: -1"),
              std::string::npos)
        << adapter_log;
    EXPECT_EQ(adapter_log.find("user signature generated"), std::string::npos);
    const auto entered = log_lines_with(" enterRoom ");
    // Asserted rather than expected, because the next check reads entered[0].
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_TRUE(
        entered[0].ends_with("userId: unsigned-user, room: #41, role: 20, scene: 0, "
                             "no userSig"))
        << entered[0];
    EXPECT_EQ(room_command(engine, index, 2), "");
}

// Whether a stand-in log line containing `part` comes before the patience ends.
bool wait_log_line(const std::string& part) {
    // Polls because the events are logged by the cloud's own threads some time after the command
    // has answered. The steady clock keeps a change of the system time from shortening or
    // stretching the wait. The log must not be cleared between causing the event and waiting for
    // it; a line that is already there ends the wait at once.
    const auto deadline = std::chrono::steady_clock::now() + test_support::kLinePatience;
    while (log_lines_with(part).empty()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The environment variable that turns a run of this program into the second user, its value being
// the user's name. The test sets it just while it starts the child, so its own process stays the
// teacher.
constexpr const char* kRoomChildUser = "TRTC_ADAPTER_ROOM_CHILD_USER";
// Both processes must enter this same number, or neither would be told about the other.
constexpr std::uint32_t kSharedRoom = 77;

// The other process of the two-process test: it enters the shared room through the adapter as
// the user its environment names, says when it sees "teacher", and leaves once its input ends.
void run_room_child(const std::string& user) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    ASSERT_EQ(room_command(engine, index, 1, entry_of(user, kSharedRoom, std::nullopt)), "");
    // The parent entered before it started this process, so the event reports somebody who was
    // already in the room. If it does not come, the assertion returns before the line below is
    // printed and the parent's wait for it fails.
    ASSERT_TRUE(wait_log_line("onRemoteUserEnterRoom teacher"));
    // Standard output is a pipe here and therefore fully buffered, so without the flush the parent
    // would not see the line until the process ends, while this process waits for the parent.
    std::fputs("saw teacher\n", stdout);
    std::fflush(stdout);
    // Blocks until the parent closes the input, and thereby keeps the student in the room while
    // the parent does its checks. The content of the lines does not matter.
    for (std::string line; std::getline(std::cin, line);) {
    }
    EXPECT_EQ(room_command(engine, index, 2), "");
}

// This process is the teacher and a second run of this program is the student; a room service
// process connects them. The first round ends with a normal leave and the second by killing the
// student, and the teacher must be told about the departure in both.
TEST(TrtcAdapterRoom, TwoProcessesEnterOneRoomThroughTheAdapterAndSeeEachOther) {
    // This has to be the first statement. The child runs the same test by its filter, and without
    // this early return it would start a room service and a child of its own.
    if (const char* user = std::getenv(kRoomChildUser)) return run_room_child(user);
    test_support::ScratchDirectory scratch;
    const std::string directory = scratch / "rooms";
    test_support::LineProcess service({TRTC_ROOM_SERVICE_PROGRAM, directory});
    // The service is ready once it prints this line. Entering a room before that could find
    // nothing to connect to.
    ASSERT_FALSE(service.wait_line("listening ").empty());
    // Set before the first room is entered in this process and before the child is started, which
    // inherits it. Both processes thus find the same service.
    set_test_env("TRTC_ROOM_SERVICE_DIR", directory.c_str());
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const bool killed : {false, true}) {
        const std::string student = killed ? "killed-student" : "student";
        trtc::standin::clear_call_log();
        // The teacher goes in first, so the child finds "teacher" in the room and this process
        // later sees the student arrive. That gives one event in each direction.
        ASSERT_EQ(room_command(engine, index, 1, entry_of("teacher", kSharedRoom, std::nullopt)),
                  "");
        set_test_env(kRoomChildUser, student.c_str());
        test_support::LineProcess child(
            {self, "--gtest_filter=TrtcAdapterRoom.TwoProcessesEnterOneRoomThroughTheAdapter*"});
        set_test_env(kRoomChildUser, nullptr);
        EXPECT_TRUE(wait_log_line("onRemoteUserEnterRoom " + student)) << student;
        EXPECT_FALSE(child.wait_line("saw teacher").empty()) << student;
        // A killed child sends no exitRoom, so the departure that the teacher sees has to come
        // from the loss of the process itself. In the other round closing the input lets the child
        // leave in order, and its exit code says whether its own checks held.
        if (killed) {
            child.kill();
        } else {
            child.close_input();
            EXPECT_EQ(child.wait_exit(), 0);
        }
        EXPECT_TRUE(wait_log_line("onRemoteUserLeaveRoom " + student)) << student;
        // The teacher leaves in each round and enters again in the next, on the same instance. The
        // log is cleared at the top of the loop, and the two students have different names, so an
        // event of the first round cannot satisfy the second.
        EXPECT_EQ(room_command(engine, index, 2), "");
    }
    set_test_env("TRTC_ROOM_SERVICE_DIR", nullptr);
}

namespace screen19 = client::to_tencent_live_19_screen_capture_tencent;
namespace screen20 = client::to_tencent_live_20_screen_source_capture_tencent;
namespace screen20_request = screen20::to_tencent_live20_screen_source_capture_tencent_request;
namespace screen20_response = screen20::to_tencent_live20_screen_source_capture_tencent_response;
using Screen19 = screen19::ToTencentLive19ScreenCaptureTencentRequest;
using Screen20 = screen20::ToTencentLive20ScreenSourceCaptureTencentRequest;
using EncodeParameter = client::to_tencent_live_12_change_video_view_state::
    to_tencent_live12_change_video_view_state_request::SetVideoEncodeParameter;

namespace screen19_request = screen19::to_tencent_live19_screen_capture_tencent_request;

// Command 19 with that choice (none when empty): "" for Success, else the Failed text.
std::string screen_capture(
    std::uint64_t engine, std::uint32_t index,
    vudo_google_proto::Optional<screen19_request::ScreenControlEitherData> choice) {
    Screen19 request;
    request.engine_pointer_info.engine_pointer = engine;
    request.engine_pointer_info.instance_index = index;
    request.screen_control_either_data = std::move(choice);
    const Sent sent = send(request_for_command<19>(request));
    EXPECT_EQ(sent.result, 0);
    const Response response = sent.response();
    const auto& state =
        std::get<to_tencent_live_response_either_data::AScreenCaptureTencent19Response>(
            *response.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_19;
    return state->index() == 0
               ? ""
               : std::get<
                     to_tencent_live_response_either_state_data_19::FailedTencentLive19Response>(
                     *state)
                     .value.debug_message;
}

// Sends the screen sharing commands in a working order, start, pause, resume, stop and two further
// starts, followed by requests that must be refused. Exactly one line about the screen is allowed
// for an accepted command and none for a refused one, so a conversion that also triggered a second
// call would be caught.
TEST(TrtcAdapterScreen, ScreenSharingCallsCarryTheConvertedStreamAndEncoder) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    using Choice = screen19_request::ScreenControlEitherData;
    // Position 1 of the choice starts sharing. An empty `parameter` leaves the encoder settings
    // out of the request, which the cloud reports as "encParam: none" rather than as default
    // settings.
    const auto start = [](std::int32_t stream,
                          vudo_google_proto::Optional<EncodeParameter> parameter) {
        screen19_request::TencentStartScreenCapture start;
        start.screen_video_stream_type = stream;
        start.screen_parameter = std::move(parameter);
        return Choice(std::in_place_index<1>, start);
    };
    // The resolution 2 is not a known one and becomes 114; the remaining values are known or plain
    // numbers and arrive unchanged. The fields thus fall back one by one, and a wrong resolution
    // does not discard the rest.
    EncodeParameter odd;
    odd.video_resolution = 2;
    odd.video_resolution_mode = 1;
    odd.video_fps = 20;
    odd.video_bit_rate = 1200;
    odd.min_video_bit_rate = 300;
    odd.enable_adjust_resolution = true;
    // The reverse case: resolution 62 is known and kept, while the mode 7 is not and becomes 0.
    // The fields that are not set show the defaults: 15 frames, a bit rate of 4096 and a minimum
    // of 512. In the table a stream type of -1 becomes 0 in the same way.
    EncodeParameter kept;
    kept.video_resolution = 62;
    kept.video_resolution_mode = 7;
    struct Case {
        std::uint32_t index;
        vudo_google_proto::Optional<Choice> choice;
        std::string failure;
        std::string call;  // the stand-in's line for the call, empty for none
    };
    for (const Case& c : std::vector<Case>{
             {index, start(-1, std::nullopt), "",
              "startScreenCapture source: 0, streamType: 0, encParam: none"},
             {index, Choice(std::in_place_index<3>), "", "pauseScreenCapture"},
             {index, Choice(std::in_place_index<4>), "", "resumeScreenCapture"},
             {index, Choice(std::in_place_index<2>), "", "stopScreenCapture"},
             {index, start(2, odd), "",
              "startScreenCapture source: 0, streamType: 2, encParam: resolution 114, resMode 1, "
              "fps 20, bitrate 1200, minBitrate 300, adjustRes 1"},
             {index, start(1, kept), "",
              "startScreenCapture source: 0, streamType: 1, encParam: resolution 62, resMode 0, "
              "fps 15, bitrate 4096, minBitrate 512, adjustRes 0"},
             {index, std::nullopt, "SCREEN_CONTROL_EITHER_DATA_NOT_SET err", ""},
             {index, Choice(std::in_place_index<0>), "kEmptyCommandEitherFieldData err", ""},
             {index + 1, Choice(std::in_place_index<2>),
              "plugin_g_trtc_adapter_20_2_manager_get_instance err: -1", ""},
         }) {
        trtc::standin::clear_call_log();
        EXPECT_EQ(screen_capture(engine, c.index, c.choice), c.failure) << c.call;
        // With its capital S the word matches the start, pause, resume and stop calls alike, so
        // one search finds whichever call was made.
        const auto calls = log_lines_with("Screen");
        if (c.call.empty()) {
            EXPECT_TRUE(calls.empty()) << c.failure;
        } else {
            ASSERT_EQ(calls.size(), 1u) << c.call;
            EXPECT_TRUE(calls[0].ends_with(" " + c.call)) << calls[0];
        }
    }
    // The two starts at the end of the accepted cases leave sharing switched on and the refused
    // requests do not change that, so it is stopped here.
    EXPECT_EQ(screen_capture(engine, index, Choice(std::in_place_index<2>)), "");
}

namespace source20 = screen20_request::select_get_source_either_data;

// Command 20 with that choice (none when empty): its whole answer.
Sent screen_sources(
    std::uint64_t engine, std::uint32_t index,
    vudo_google_proto::Optional<screen20_request::SelectGetSourceEitherData> choice) {
    // Returns the undecoded answer, because the listing test also gives the raw bytes to protoc.
    // screen_sources_answer turns it into the Success message or the text.
    Screen20 request;
    request.engine_pointer_info.engine_pointer = engine;
    request.engine_pointer_info.instance_index = index;
    request.select_get_source_either_data = std::move(choice);
    Sent sent = send(request_for_command<20>(request));
    EXPECT_EQ(sent.result, 0);
    return sent;
}

// The answer's Success, or the Failed text.
std::variant<screen20_response::ToTencentLive20ScreenSourceCaptureTencentResponseSuccess,
             std::string>
screen_sources_answer(const Sent& sent) {
    // The result is returned by value: `response` ends with this function, so a reference into it
    // could not be handed out. The variant's position tells the caller what it got, 0 for Success
    // and 1 for the Failed text.
    const Response response = sent.response();
    const auto& state =
        std::get<to_tencent_live_response_either_data::AScreenSourceCaptureTencent20Response>(
            *response.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_20;
    if (state->index() == 0)
        return std::get<
                   to_tencent_live_response_either_state_data_20::SuccessTencentLive20Response>(
                   *state)
            .value;
    return std::get<to_tencent_live_response_either_state_data_20::FailedTencentLive20Response>(
               *state)
        .value.debug_message;
}

// The stand-in's picture of source `id` at that size.
std::vector<std::uint8_t> picture_of(std::uint64_t id, std::uint32_t width, std::uint32_t height) {
    // Four bytes for each pixel, row by row: id + x, id + y, x xor y and 255, each cut to eight
    // bits. For source 101 the pixel at x = 1, y = 0 is 102, 101, 1, 255. The formula has to agree
    // with the one by which the cloud paints its pictures; a swapped channel, a lost row or the
    // picture of another source then shows as a difference.
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (const std::uint64_t value :
                 {id + x, id + y, std::uint64_t{x ^ y}, std::uint64_t{255}})
                pixels.push_back(static_cast<std::uint8_t>(value));
    return pixels;
}

// Follows the sources from the list through selections to the start of sharing. The first half
// checks that names, flags and pictures belong to the right source, the second how an element, a
// region and the properties are converted, and that a selection stays in force for a later start.
TEST(TrtcAdapterScreen, SourcesAreListedWithTheirPicturesAndSelectedWithTheirRegion) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    // Three sources, separated by semicolons, each with its kind before its name. The list below
    // shows what they become: the display gets id 1, the windows count from 101, and "minimized"
    // is a window with its flag set.
    set_test_env("TRTC_SCREEN_SOURCES", "screen Main display;window Notes;minimized Player");
    screen20_request::GetScreenCaptureSourceParameter asked;
    asked.thumb_size.width = (std::uint64_t{1} << 32) + 4;  // only the low 32 bits count
    asked.thumb_size.height = 2;
    asked.icon_size.width = 2;
    asked.icon_size.height = 2;
    trtc::standin::clear_call_log();
    const Sent listed = screen_sources(engine, index, source20::GetDataCaptureSource{asked});
    auto answer = screen_sources_answer(listed);
    // The text after << is read just when the assertion fails, and then the answer does hold a
    // string. On Success this std::get would throw.
    ASSERT_EQ(answer.index(), 0u) << std::get<std::string>(answer);
    // Refers into `answer`, which is assigned anew further down. The list may therefore be read up
    // to that assignment and not after it.
    const auto& array =
        std::get<screen_source_response_either_data::ScreenDataCaptureSourceArray>(
            *std::get<screen20_response::ToTencentLive20ScreenSourceCaptureTencentResponseSuccess>(
                 answer)
                 .screen_source_response_either_data)
            .value.screen_source_array;
    // The width was sent as 2^32 + 4 and arrives as 4, and one call for both sizes is enough to
    // find the three sources.
    EXPECT_EQ(log_lines_with("getScreenCaptureSources thumb: 4x2, icon: 2x2, found: 3").size(), 1u);
    struct Expected {
        std::int32_t type;
        std::uint64_t id;
        const char* name;
        bool icon, minimized, main;
    };
    // The display has type 1 and no icon, and is the main screen; the windows have type 0 and an
    // icon. The order is the one in the setting.
    const std::vector<Expected> expected{{1, 1, "Main display", false, false, true},
                                         {0, 101, "Notes", true, false, false},
                                         {0, 102, "Player", true, true, false}};
    ASSERT_EQ(array.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const auto& source = array[n];
        EXPECT_EQ(source.source_type_enum, expected[n].type) << n;
        EXPECT_EQ(source.source_id, expected[n].id) << n;
        EXPECT_EQ(source.source_name, expected[n].name) << n;
        EXPECT_EQ(source.is_minimize_window, expected[n].minimized) << n;
        EXPECT_EQ(source.is_main_screen, expected[n].main) << n;
        EXPECT_EQ(source.thumb_b_g_r_a_buffer.buffer, picture_of(expected[n].id, 4, 2)) << n;
        // 4 x 2 pixels of four bytes are 32 bytes. The size is sent beside the buffer and must
        // agree with it. A window's icon of 2 x 2 has 16 bytes, while the display's icon buffer is
        // empty.
        EXPECT_EQ(source.thumb_b_g_r_a_buffer.buffer_size, 32u) << n;
        EXPECT_EQ(source.thumb_b_g_r_a_buffer.source_size.width, 4u) << n;
        EXPECT_EQ(source.icon_b_g_r_a_buffer.buffer,
                  expected[n].icon ? picture_of(expected[n].id, 2, 2) : std::vector<std::uint8_t>{})
            << n;
    }
    // The same answer once more through protoc. It holds raw picture bytes with arbitrary values,
    // so a field written with a wrong type or length would make the decoding fail or hide the
    // names that follow.
    const std::string decoded = protoc_decode(
        "command.module_live_tencent.to_tencent_live_client.command_to_tencent_live_client."
        "CommandToTencentLiveClientResponse",
        "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/"
        "command_to_tencent_live_client.proto",
        listed.reply.bytes);
    EXPECT_NE(decoded.find("source_name: \"Player\""), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("is_minimize_window: true"), std::string::npos) << decoded;

    set_test_env("TRTC_SCREEN_SOURCES", "");
    answer =
        screen_sources_answer(screen_sources(engine, index, source20::GetDataCaptureSource{asked}));
    // Finding no source is a Success with an empty list, not a failure, and it is still the list
    // alternative at position 0. A caller can tell "nothing to share" from an error.
    ASSERT_EQ(answer.index(), 0u);
    const auto& none =
        *std::get<screen20_response::ToTencentLive20ScreenSourceCaptureTencentResponseSuccess>(
             answer)
             .screen_source_response_either_data;
    ASSERT_EQ(none.index(), 0u);
    EXPECT_TRUE(std::get<screen_source_response_either_data::ScreenDataCaptureSourceArray>(none)
                    .value.screen_source_array.empty());
    set_test_env("TRTC_SCREEN_SOURCES", nullptr);

    // Selections: the element, the region's corners in 32 bits and the properties' defaults.
    using Property = screen20_request::TencentScreenCaptureProperty;
    // Sets each property to something other than its default, so a property that was dropped on
    // the way would show its default in the log. The value 2 for child windows comes out as 1.
    Property all_set;
    all_set.enable_capture_mouse = false;
    all_set.enable_high_light = false;
    all_set.enable_high_performance = false;
    all_set.high_light_color = 255;
    all_set.high_light_width = 3;
    all_set.enable_capture_child_window = 2;
    struct Select {
        std::int32_t type;
        std::uint64_t id, x;
        Property property;
        std::string call;
    };
    // The region is given as origin and size and handed on as corners: (10, 20) with 300 x 200
    // becomes (10, 20, 310, 220). An x of 2^32 + 5 is cut to 5 before the width is added, giving
    // 305. The type 5 is unknown and passed on as -1, while the command still answers Success.
    // Properties left at their defaults show mouse, highlight and high performance switched on.
    for (const Select& c : std::vector<Select>{
             {0,
              101,
              10,
              {},
              "type: 0, sourceId: 101, sourceName: Notes, rect: (10, 20, 310, 220), captureMouse: "
              "1, highLight: 1, highPerformance: 1, highLightColor: 0, highLightWidth: 0, "
              "childWindow: 0"},
             {1, 1, (std::uint64_t{1} << 32) + 5, all_set,
              "type: 1, sourceId: 1, sourceName: Notes, rect: (5, 20, 305, 220), captureMouse: 0, "
              "highLight: 0, highPerformance: 0, highLightColor: 255, highLightWidth: 3, "
              "childWindow: 1"},
             {5,
              101,
              0,
              {},
              "type: -1, sourceId: 101, sourceName: Notes, rect: (0, 20, 300, 220), captureMouse: "
              "1, highLight: 1, highPerformance: 1, highLightColor: 0, highLightWidth: 0, "
              "childWindow: 0"},
         }) {
        screen20_request::SelectScreenCaptureSource select;
        select.capture_source_element.source_type_enum = c.type;
        select.capture_source_element.source_id = c.id;
        select.capture_source_element.source_name = "Notes";
        select.capture_region.origin.x = c.x;
        select.capture_region.origin.y = 20;
        select.capture_region.size.width = 300;
        select.capture_region.size.height = 200;
        select.capture_data_property = c.property;
        trtc::standin::clear_call_log();
        testing::internal::CaptureStdout();
        answer = screen_sources_answer(
            screen_sources(engine, index, source20::SelectDataCaptureSource{select}));
        const std::string adapter_log = testing::internal::GetCapturedStdout();
        ASSERT_EQ(answer.index(), 0u) << c.call;
        EXPECT_EQ(
            std::get<screen20_response::ToTencentLive20ScreenSourceCaptureTencentResponseSuccess>(
                answer)
                .screen_source_response_either_data->index(),
            1u);
        EXPECT_NE(adapter_log.find("select source: "), std::string::npos) << c.call;
        // The blank at the end belongs to the search: it ends the function's name, so the lines
        // found are those of this call.
        const auto calls = log_lines_with("selectScreenCaptureTarget ");
        ASSERT_EQ(calls.size(), 1u) << c.call;
        EXPECT_TRUE(calls[0].ends_with(c.call)) << calls[0];
    }
    // The main screen's selection stays: the unknown type names no source of the machine.
    trtc::standin::clear_call_log();
    EXPECT_EQ(screen_capture(engine, index,
                             screen19_request::ScreenControlEitherData(std::in_place_index<1>)),
              "");
    // The comma matters: without it the search would also accept a start with source 101, and the
    // test could not tell which selection was in force.
    EXPECT_EQ(log_lines_with("startScreenCapture source: 1,").size(), 1u);
    EXPECT_EQ(screen_capture(engine, index,
                             screen19_request::ScreenControlEitherData(std::in_place_index<2>)),
              "");

    struct Refused {
        vudo_google_proto::Optional<screen20_request::SelectGetSourceEitherData> choice;
        std::string failure;
    };
    for (const Refused& c : std::vector<Refused>{
             {std::nullopt, "SELECT_GET_SOURCE_EITHER_DATA_NOT_SET err"},
             {screen20_request::SelectGetSourceEitherData(std::in_place_index<0>),
              "kEmptyCommandEitherFieldData err"},
         }) {
        answer = screen_sources_answer(screen_sources(engine, index, c.choice));
        ASSERT_EQ(answer.index(), 1u) << c.failure;
        EXPECT_EQ(std::get<std::string>(answer), c.failure);
    }
}

namespace video12 = client::to_tencent_live_12_change_video_view_state;
namespace video12_choice =
    video12::to_tencent_live12_change_video_view_state_request::change_video_view_either_data;
namespace audio13 = client::to_tencent_live_13_change_audio_state;
namespace audio13_choice =
    audio13::to_tencent_live13_change_audio_state_request::change_audio_state_either_data;
namespace mute14 = client::to_tencent_live_14_mutable_video_stream;
namespace mute14_choice =
    mute14::to_tencent_live14_mutable_video_stream_request::mute_control_either_data_14;

// A media command (12, 13 or 14) of instance `index` with that choice (none when empty).
template <class Message, class Either>
Request media_request(std::uint64_t engine, std::uint32_t index,
                      vudo_google_proto::Optional<Either> Message::*member,
                      vudo_google_proto::Optional<Either> choice) {
    // Puts one choice into a command 12, 13 or 14. `member` points to the choice field of the
    // message, so one function serves three message types whose fields have different names. The
    // types of `member` and `choice` must agree, which keeps a choice of one command out of
    // another at compile time.
    Message message;
    message.engine_pointer_info.engine_pointer = engine;
    message.engine_pointer_info.instance_index = index;
    message.*member = std::move(choice);
    Request request;
    auto& either = request.to_tencent_live_request_either_data;
    // The positions 3, 4 and 5 are those of commands 12, 13 and 14 in the request. The branches
    // need `if constexpr`: with a plain `if` the branches for the other two message types would be
    // compiled as well, and their wrappers do not take this message.
    if constexpr (std::is_same_v<Message, video12::ToTencentLive12ChangeVideoViewStateRequest>)
        either.emplace(std::in_place_index<3>, req::AChangeVideoViewState12Request{message});
    else if constexpr (std::is_same_v<Message, audio13::ToTencentLive13ChangeAudioStateRequest>)
        either.emplace(std::in_place_index<4>, req::AChangeAudioState13Request{message});
    else
        either.emplace(std::in_place_index<5>, req::AMutableVideoStream14Request{message});
    return request;
}

// The Failed text of a media command's answer, "" for Success.
std::string media_failure(const Response& response) {
    // Finds the answer by its field number and reads the Failed text through one generic lambda.
    // The three states are different types, so Failed is taken as the alternative at position 1
    // instead of by name; a state declared in another order would break that.
    const auto& answer = *response.to_tencent_live_response_either_data;
    const auto text_of = [](const auto& state) {
        // Every state declares Success first and Failed second.
        using Failed =
            std::variant_alternative_t<1,
                                       typename std::remove_cvref_t<decltype(state)>::value_type>;
        return std::holds_alternative<Failed>(*state) ? std::get<Failed>(*state).value.debug_message
                                                      : std::string();
    };
    switch (answer.field_number()) {
        case 12:
            return text_of(
                std::get<to_tencent_live_response_either_data::AChangeVideoViewState12Response>(
                    answer)
                    .value.to_tencent_live_response_either_state_data_12);
        case 13:
            return text_of(
                std::get<to_tencent_live_response_either_data::AChangeAudioState13Response>(answer)
                    .value.to_tencent_live_response_either_state_data_13);
        case 14:
            return text_of(
                std::get<to_tencent_live_response_either_data::AMutableVideoStream14Response>(
                    answer)
                    .value.to_tencent_live_response_either_state_data_14);
        default:
            // An answer to another command becomes a text of its own. The caller compares texts,
            // so the mismatch names the number that came back instead of ending in an exception.
            return "unexpected answer " + std::to_string(answer.field_number());
    }
}

// One table for three commands: what the request holds, which failure is expected, and the single
// call the cloud should see. Values in range must pass unchanged and odd ones must fall to a fixed
// value, so several settings appear once in each form.
TEST(TrtcAdapterMedia, VideoAndAudioCommandsCallTheCloudWithConvertedValues) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    using V = video12::to_tencent_live12_change_video_view_state_request::ChangeVideoViewEitherData;
    using A = audio13::to_tencent_live13_change_audio_state_request::ChangeAudioStateEitherData;
    using M = mute14::to_tencent_live14_mutable_video_stream_request::MuteControlEitherData14;
    using V12 = video12::ToTencentLive12ChangeVideoViewStateRequest;
    using A13 = audio13::ToTencentLive13ChangeAudioStateRequest;
    using M14 = mute14::ToTencentLive14MutableVideoStreamRequest;
    // The lambdas address instance 0 unless told otherwise, which the assertion on `index` below
    // confirms. The cases with 4 name an instance that does not exist and get the lookup's text.
    const auto video = [&](vudo_google_proto::Optional<V> choice, std::uint32_t at = 0) {
        return media_request(engine, at, &V12::change_video_view_either_data, std::move(choice));
    };
    const auto audio = [&](vudo_google_proto::Optional<A> choice, std::uint32_t at = 0) {
        return media_request(engine, at, &A13::change_audio_state_either_data, std::move(choice));
    };
    const auto mute = [&](vudo_google_proto::Optional<M> choice, std::uint32_t at = 0) {
        return media_request(engine, at, &M14::mute_control_either_data_14, std::move(choice));
    };
    ASSERT_EQ(index, 0u);
    video12::to_tencent_live12_change_video_view_state_request::SetVideoEncodeParameter encoder;
    encoder.video_resolution = 2;
    video12::to_tencent_live12_change_video_view_state_request::SetLocalRenderParameter render;
    render.rotation_data = 3;
    render.fill_mode_data = 0;
    render.mirror_data = 1;
    // The rotation 9 and the fill mode 4 are unknown and become 0 and 1. The mirror value 0
    // arrives as 2, while the 1 in `render` stays 1. Here these values travel in the remote user's
    // settings, whose stream type of -1 becomes 0.
    video12::to_tencent_live12_change_video_view_state_request::SetLocalRenderParameter odd_render;
    odd_render.rotation_data = 9;
    odd_render.fill_mode_data = 4;
    odd_render.mirror_data = 0;
    video12::to_tencent_live12_change_video_view_state_request::SetRemoteRenderParameter remote;
    remote.user_id = "student";
    remote.stream_type = -1;
    remote.remote_render_parameter = odd_render;
    struct Case {
        Request request;
        std::string failure;
        std::string call;  // the stand-in's line, empty for none
    };
    const auto start_remote = [](std::string user, std::int32_t stream) {
        video12::to_tencent_live12_change_video_view_state_request::StartRemoteView view;
        view.user_id = std::move(user);
        view.remote_stream_type = stream;
        return V(video12_choice::StartDataRemoteView{view});
    };
    // Quality 3 is passed on, and 0 becomes 1 rather than being handed to the cloud as it is.
    const auto quality = [](std::int32_t value) {
        audio13::to_tencent_live13_change_audio_state_request::StartLocalAudio start;
        start.local_audio_quality = value;
        return A(audio13_choice::StartDataLocalAudio{start});
    };
    const auto mute_remote = [](std::int32_t stream) {
        mute14::to_tencent_live14_mutable_video_stream_request::MuteRemoteVideoStream muted;
        muted.user_id = "student";
        muted.video_stream_type_remote = stream;
        muted.mute_remote = true;
        return M(mute14_choice::MuteDataRemoteVideoStream{muted});
    };
    audio13::to_tencent_live13_change_audio_state_request::SetRemoteAudioVolume loud;
    loud.remote_user_id = "student";
    // Above what the cloud is given: the expected call shows 150, so a volume that is too large is
    // limited and not refused.
    loud.remote_volume = 400;
    audio13::to_tencent_live13_change_audio_state_request::StartSystemAudioLoopBack loopback;
    loopback.device_id_name = "speakers";
    const std::string lookup = "plugin_g_trtc_adapter_20_2_manager_get_instance err: -1";
    // Not all accepted commands reach the cloud: the first test command answers Success without a
    // call, and the camera capture setting is refused with a text of its own. An unset choice and
    // the empty command have separate texts, and for command 12 they end in "error" where the
    // other two end in "err". The texts are compared exactly.
    for (const Case& c : std::vector<Case>{
             {video(V(video12_choice::SetDataVideoEncodeParameter{encoder})), "",
              "setVideoEncoderParam resolution 114, resMode 0, fps 15, bitrate 4096, minBitrate "
              "512, adjustRes 0"},
             {video(V(video12_choice::SetDataLocalRenderParameter{render})), "",
              "setLocalRenderParams rotation: 3, fillMode: 0, mirrorType: 1"},
             {video(V(video12_choice::SetRemoteRenderParameter{remote})), "",
              "setRemoteRenderParams student stream: 0, rotation: 0, fillMode: 1, mirrorType: 2"},
             {video(start_remote("student", 1)), "",
              "startRemoteView student stream: 1, view: none"},
             {video(start_remote("student", 7)), "",
              "startRemoteView student stream: 0, view: none"},
             {video(V(video12_choice::StopDataAllRemoteView{})), "", "stopAllRemoteView"},
             {video(V(video12_choice::StopDataLocalPreview{})), "", "stopLocalPreview"},
             {video(V(video12_choice::SetCameraCaptureDataCommand{})),
              "kSetCameraCaptureDataCommand not support on this platform", ""},
             {video(V(video12_choice::TestCmd1{5})), "", ""},
             {video(std::nullopt), "CHANGE_VIDEO_VIEW_EITHER_DATA_NOT_SET error", ""},
             {video(V(std::in_place_index<0>)), "kEmptyCommandEitherFieldData error", ""},
             {video(V(video12_choice::StopDataLocalPreview{}), 4), lookup, ""},
             {audio(quality(3)), "", "startLocalAudio quality: 3"},
             {audio(quality(0)), "", "startLocalAudio quality: 1"},
             {audio(A(audio13_choice::SetDataRemoteAudioVolume{loud})), "",
              "setRemoteAudioVolume student volume: 150"},
             {audio(A(audio13_choice::StartDataSystemAudioLoopBack{loopback})), "",
              "startSystemAudioLoopback device: 'speakers'"},
             {audio(A(audio13_choice::MuteDataAllRemoteAudio{})), "", "muteAllRemoteAudio mute: 1"},
             {audio(A(audio13_choice::EnableDataAudioVolumeEvaluation{})), "",
              "enableAudioVolumeEvaluation interval: 500, vad: 0"},
             {audio(std::nullopt), "CHANGE_AUDIO_STATE_EITHER_DATA_NOT_SET err", ""},
             {audio(A(std::in_place_index<0>)), "kEmptyCommandEitherFieldData err", ""},
             {audio(A(audio13_choice::StopDataLocalAudio{}), 4), lookup, ""},
             {mute(mute_remote(-1)), "", "muteRemoteVideoStream student stream: 0, mute: 1"},
             {mute(mute_remote(2)), "", "muteRemoteVideoStream student stream: 2, mute: 1"},
             {mute(M(mute14_choice::MuteDataAllRemoteVideoStream{})), "",
              "muteAllRemoteVideoStreams mute: 0"},
             {mute(std::nullopt), "MUTE_CONTROL_EITHER_DATA_14_NOT_SET err", ""},
             {mute(M(std::in_place_index<0>)), "kEmptyCommandEitherFieldData err", ""},
         }) {
        trtc::standin::clear_call_log();
        const Sent sent = send(c.request);
        ASSERT_EQ(sent.result, 0);
        EXPECT_EQ(media_failure(sent.response()), c.failure) << c.call;
        std::vector<std::string> calls;
        // Keeps the lines of clouds and drops the two words before the call: the search from
        // position 6 finds the blank after the second word. A line "cloud 3 stopLocalPreview" has
        // it at 7 and leaves "stopLocalPreview". The whole list is compared, so an additional call
        // fails the case as surely as a wrong one.
        for (const std::string& line : trtc::standin::call_log())
            if (line.starts_with("cloud ")) calls.push_back(line.substr(line.find(' ', 6) + 1));
        EXPECT_EQ(calls,
                  c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << c.failure;
    }
}

namespace devices21 = client::to_tencent_live_21_get_device_list_tencent;
namespace devices22 = client::to_tencent_live_22_current_device_info_tencent;
namespace devices22_request = devices22::to_tencent_live22_current_device_info_tencent_request;
namespace devices22_choice = devices22_request::operation_either_data;

// Command 21 for that kind: "id name" of each device, or "Failed: <text>".
std::vector<std::string> device_list(std::uint64_t engine, std::uint32_t index, std::int32_t kind) {
    // Flattens the answer to strings, so a test can compare a whole list at once. A failure
    // becomes a list with one "Failed: " entry, which keeps it apart from a Success without
    // devices, where the list is empty.
    devices21::ToTencentLive21GetDeviceListTencentRequest request;
    request.engine_pointer_info.engine_pointer = engine;
    request.engine_pointer_info.instance_index = index;
    request.device_type_field_enum = kind;
    const Sent sent = send(request_for_command<21>(request));
    EXPECT_EQ(sent.result, 0);
    const Response response = sent.response();
    const auto& state =
        std::get<to_tencent_live_response_either_data::AGetDeviceListTencent21Response>(
            *response.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_21;
    if (state->index() == 1)
        return {
            "Failed: " +
            std::get<to_tencent_live_response_either_state_data_21::FailedTencentLive21Response>(
                *state)
                .value.debug_message};
    std::vector<std::string> listed;
    for (const auto& device :
         std::get<to_tencent_live_response_either_state_data_21::SuccessTencentLive21Response>(
             *state)
             .value.device_list_info_array)
        listed.push_back(device.device_id + " " + device.device_name);
    return listed;
}

// Command 22 for that kind and choice: the answer's text form ("alternative N" plus its
// values), or "Failed: <text>".
std::string device_operation(
    std::uint64_t engine, std::int32_t kind,
    vudo_google_proto::Optional<devices22_request::OperationEitherData> choice) {
    // Addresses instance 0, as the index is left at its default. The text starts with the position
    // of the answer's alternative: 0, 2 and 4 are the answers to questions and get their values
    // appended, while 1, 3 and 5 acknowledge a change and have nothing to add.
    devices22::ToTencentLive22CurrentDeviceInfoTencentRequest request;
    request.engine_pointer_info.engine_pointer = engine;
    request.device_type_enum_field = kind;
    request.operation_either_data = std::move(choice);
    const Sent sent = send(request_for_command<22>(request));
    EXPECT_EQ(sent.result, 0);
    const Response response = sent.response();
    const auto& state =
        std::get<to_tencent_live_response_either_data::ACurrentDeviceInfoTencent22Response>(
            *response.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_22;
    if (state->index() == 1)
        return "Failed: " +
               std::get<to_tencent_live_response_either_state_data_22::FailedTencentLive22Response>(
                   *state)
                   .value.debug_message;
    const auto& answer =
        *std::get<to_tencent_live_response_either_state_data_22::SuccessTencentLive22Response>(
             *state)
             .value.device_response_either_data;
    std::string text = "alternative " + std::to_string(answer.index());
    if (answer.index() == 0)
        text +=
            " " +
            std::get<device_response_either_data::CurrentDataDeviceInfo>(answer).value.device_id +
            " " +
            std::get<device_response_either_data::CurrentDataDeviceInfo>(answer).value.device_name;
    if (answer.index() == 2)
        text +=
            " " +
            std::to_string(
                std::get<device_response_either_data::GetCurrentDeviceVolumeDataResponse>(answer)
                    .value.device_volume);
    if (answer.index() == 4)
        text += std::get<device_response_either_data::GetCurrentDeviceMuteStateDataResponse>(answer)
                        .value.mute_state
                    ? " muted"
                    : " unmuted";
    return text;
}

// Lists the devices of each kind and then works with the current one. The kinds are 0 for
// microphones, 1 for speakers as the loopback's counterpart on the playing side, and 2 for
// cameras, as far as the setting and the lists below show; a kind that is not known is passed on
// as -1.
TEST(TrtcAdapterDevices, ListsAndCurrentDevicesFollowTheMachinesDevices) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = expand(engine, 1, 1).indexes.at(0);
    ASSERT_EQ(index, 0u);
    // The stand-in reads its devices from the setting when it is first asked.
    set_test_env(
        "TRTC_MEDIA_DEVICES",
        "mic mic-a Desk microphone;mic mic-b Headset microphone;camera cam-a Front camera");
    struct Listed {
        std::int32_t kind;
        std::vector<std::string> devices;
    };
    // Kind 1 has no device in the setting and answers a Success with an empty list. An unknown
    // kind is a failure, whose text shows the converted -1 and not the 7 that was sent.
    for (const Listed& c : std::vector<Listed>{
             {0, {"mic-a Desk microphone", "mic-b Headset microphone"}},
             {1, {}},
             {2, {"cam-a Front camera"}},
             {7, {"Failed: getDevicesList err: no device list of type -1"}},
         }) {
        EXPECT_EQ(device_list(engine, index, c.kind), c.devices) << c.kind;
    }
    // The setting can go now: the devices were read at the first question and the steps below
    // still find both microphones. A test that wants other devices needs a process of its own.
    set_test_env("TRTC_MEDIA_DEVICES", nullptr);
    EXPECT_EQ(device_list(engine, 3, 0),
              std::vector<std::string>{
                  "Failed: plugin_g_trtc_adapter_20_2_manager_get_instance err: -1"});
    // The unknown kind was put to the cloud once, as -1, and it was the cloud's answer that became
    // the failure. The log has not been cleared since the beginning of the test, so this covers
    // the list requests above.
    EXPECT_EQ(log_lines_with("devices getDevicesList type: -1").size(), 1u);

    using Choice = devices22_request::OperationEitherData;
    const auto set_device = [](std::string id) {
        devices22_request::SetCurrentDeviceMessageInfo set;
        set.device_id = std::move(id);
        return Choice(devices22_choice::SetDataCurrentDeviceInfo{set});
    };
    const auto set_volume = [](std::uint32_t volume) {
        devices22_request::SetCurrentDeviceVolumeMessage set;
        set.device_volume = volume;
        return Choice(devices22_choice::SetDataCurrentDeviceVolume{set});
    };
    const auto set_mute = [](bool mute) {
        devices22_request::SetCurrentDeviceMuteState set;
        set.mute_state = mute;
        return Choice(devices22_choice::SetDataCurrentDeviceMuteState{set});
    };
    const Choice current(devices22_choice::CurrentDataMessageDeviceInfo{});
    const Choice volume(devices22_choice::GetDataCurrentDeviceVolume{});
    const Choice mute(devices22_choice::GetDataCurrentDeviceMuteState{});
    struct Step {
        std::int32_t kind;
        vudo_google_proto::Optional<Choice> choice;
        std::string answer;
    };
    // The steps share the state of the devices, so their order counts. Choosing mic-b changes the
    // answer to the next question, and the refused mic-z leaves mic-b in place. In the same way
    // the volume goes from 100 to 40, and the refused 101 leaves it at 40. Muting the camera does
    // not mute the microphone, so the state is kept for each kind.
    for (const Step& c : std::vector<Step>{
             {0, current, "alternative 0 mic-a Desk microphone"},
             {0, set_device("mic-b"), "alternative 1"},
             {0, current, "alternative 0 mic-b Headset microphone"},
             {0, set_device("mic-z"), "Failed: setCurrentDevice result err: -2"},
             {0, current, "alternative 0 mic-b Headset microphone"},
             {1, current, "Failed: getCurrentDevice err: no device of type 1"},
             {7, current, "Failed: getCurrentDevice err: no device of type -1"},
             {0, volume, "alternative 2 100"},
             {0, set_volume(40), "alternative 3"},
             {0, set_volume(101), "Failed: setCurrentDeviceVolume result err: -3"},
             {0, volume, "alternative 2 40"},
             {2, set_mute(true), "alternative 5"},
             {2, mute, "alternative 4 muted"},
             {0, mute, "alternative 4 unmuted"},
             {7, set_mute(true), "Failed: setCurrentDeviceMute result err: -1"},
             {0, std::nullopt, "Failed: OPERATION_EITHER_DATA_NOT_SET err"},
             {0, Choice(std::in_place_index<0>), "Failed: kEmptyCommandEitherFieldData err"},
         }) {
        EXPECT_EQ(device_operation(engine, c.kind, c.choice), c.answer) << c.kind;
    }
}

namespace effect23 = client::to_tencent_live_23_effect_playing;
namespace effect23_request = effect23::to_tencent_live23_effect_playing_request;
namespace effect23_choice = effect23_request::effect_playing_either_data;
using EffectChoice = effect23_request::EffectPlayingEitherData;

// Command 23 on instance 0 of `engine`: its result ("" when absent) or "Failed: <text>".
std::string effect(std::uint64_t engine, vudo_google_proto::Optional<EffectChoice> choice) {
    // Reduces the answer to one string. The result is optional, so an effect that has no value to
    // report gives "" and one that does gives its number in decimal; a failure begins with
    // "Failed: ".
    effect23::ToTencentLive23EffectPlayingRequest request;
    request.engine_pointer_info.engine_pointer = engine;
    request.effect_playing_either_data = std::move(choice);
    const Sent sent = send(request_for_command<23>(request));
    EXPECT_EQ(sent.result, 0);
    const Response response = sent.response();
    const auto& state = std::get<to_tencent_live_response_either_data::AEffectPlaying23Response>(
                            *response.to_tencent_live_response_either_data)
                            .value.to_tencent_live_response_either_state_data_23;
    if (state->index() == 1)
        return "Failed: " +
               std::get<to_tencent_live_response_either_state_data_23::FailedTencentLive23Response>(
                   *state)
                   .value.debug_message;
    const auto& result =
        std::get<to_tencent_live_response_either_state_data_23::SuccessTencentLive23Response>(
            *state)
            .value.result;
    return result ? std::to_string(*result) : "";
}

// A PCM WAV file of `ms` milliseconds of silence.
void write_wav(const std::string& path, std::uint32_t ms) {
    // A failed ASSERT leaves just this function, not the test that called it. The failure is
    // recorded all the same, and the caller goes on with a file that may not be there.
    ASSERT_TRUE(wav_tracks::test::write_silent_wav(path, ms)) << path;
}

// Plays short silent files, so positions, durations and the end of a track are real while nothing
// is heard. A file that cannot be opened does not make the command fail: the start and the preload
// answer Success and the failure is in the cloud's log.
TEST(TrtcAdapterEffects, MusicPlaysFromWavFilesAndAnswersPositionsAndDurations) {
    // A copy of this program placed beside a command hub runs under another path. There the record
    // of stopped sounds would be found, and the expectations about the logged failure below would
    // not hold, so the test is skipped in that copy.
    if (trtc_adapter_test::started_as(HUB_STAGE_TESTS))
        GTEST_SKIP() << "the class sounds' record is reachable here: run beside no command hub";
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes.at(0), 0u);
    test_support::ScratchDirectory scratch;
    const std::string song = scratch / "bell.wav";
    write_wav(song, 250);
    const auto music = [&](std::int32_t id, std::string path) {
        effect23_request::start_play_music::MusicInfo info;
        info.music_id = id;
        info.music_path = std::move(path);
        return info;
    };
    const auto start = [&](std::int32_t id, std::string path) {
        effect23_request::StartPlayMusic start;
        start.music_info = music(id, std::move(path));
        return EffectChoice(effect23_choice::StartPlayMusicField11Data{start});
    };
    const auto duration = [](std::string path) {
        effect23_request::GetMusicDuration asked;
        asked.file_path = std::move(path);
        return EffectChoice(effect23_choice::GetMusicDuration21Data{asked});
    };
    const auto position = [](std::int32_t id) {
        effect23_request::GetMusicCurrentPosition asked;
        asked.music_id = id;
        return EffectChoice(effect23_choice::GetMusicCurrentPosition20Data{asked});
    };
    effect23_request::SetMusicToPosition seek;
    seek.music_id = 8;
    // The position is cut to 32 bits: 2^32 + 40 reaches the cloud as 40.
    seek.position_time_ms = (std::uint64_t{1} << 32) + 40;
    effect23_request::StopPlayMusic stop;
    stop.music_id = 8;
    effect23_request::PreloadMusic preload;
    preload.music_info = music(9, song + ".missing");
    // 18446744073709551615 is what -1 becomes as an unsigned 64-bit number. The durations of files
    // that cannot be read and the positions of tracks that are not playing arrive in this form, so
    // a caller must compare with it before using the number as a time.
    const std::string wrapped = std::to_string(std::numeric_limits<std::uint64_t>::max());
    struct Case {
        vudo_google_proto::Optional<EffectChoice> choice;
        std::string answer;
        std::string call;  // a stand-in line that the call leaves, empty for none
    };
    // The order matters from the start of id 8 onwards: the seek and the stop refer to that track,
    // and the question after them expects it to be gone. The file lasts 250 ms, so the duration is
    // 250.
    for (const Case& c : std::vector<Case>{
             {duration(song), "250", "getMusicDurationInMS path: " + song},
             {duration(song + ".missing"), wrapped, ""},
             {position(99), wrapped, ""},
             {start(9, song + ".missing"), "", "startPlayMusic failed: " + song + ".missing"},
             {start(8, song), "", "startPlayMusic id: 8, path: " + song},
             {EffectChoice(effect23_choice::SetMusicToPosition22Data{seek}), "",
              "seekMusicToPosInTime id: 8, pts: 40"},
             {EffectChoice(effect23_choice::StopPlayMusicField12Data{stop}), "",
              "stopPlayMusic id: 8"},
             {position(8), wrapped, ""},
             {EffectChoice(effect23_choice::PreloadMusic25Data{preload}), "",
              "preloadMusic failed: " + song + ".missing"},
             {EffectChoice(effect23_choice::MusicObserverField10Data{}), "",
              "setMusicObserver id: 0, observer: set"},
             {std::nullopt, "Failed: EFFECT_PLAYING_EITHER_DATA_NOT_SET err", ""},
             {EffectChoice(std::in_place_index<0>), "Failed: kEmptyCommandEitherFieldData err", ""},
         }) {
        trtc::standin::clear_call_log();
        testing::internal::CaptureStdout();
        EXPECT_EQ(effect(engine, c.choice), c.answer) << c.call;
        const std::string adapter_log = testing::internal::GetCapturedStdout();
        if (!c.call.empty()) {
            EXPECT_EQ(log_lines_with(c.call).size(), 1u) << c.call;
        }
        const bool class_sound =
            c.call.starts_with("startPlayMusic") || c.call.starts_with("stopPlayMusic");
        // Without the command hub the record of stopped class sounds cannot be reached: the
        // start or stop is logged and goes on.
        EXPECT_EQ(adapter_log.find("_class_sound_ident") != std::string::npos, class_sound)
            << c.call;
    }
    // A track plays to its end by itself.
    trtc::standin::clear_call_log();
    // The log was cleared just before, so the completion found below belongs to this start.
    // Afterwards the position is answered as for a track that was never started.
    EXPECT_EQ(effect(engine, start(10, song)), "");
    EXPECT_TRUE(wait_log_line("music complete id: 10"));
    EXPECT_EQ(effect(engine, position(10)), wrapped);
}

// Four threads send 25 volume changes and 25 position questions each to one instance. The cloud's
// log must not contain "overlapping call", so the adapter has to let the effect commands through
// one after another.
TEST(TrtcAdapterEffects, EffectCommandsFromFourThreadsNeverOverlapInTheCloud) {
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes.at(0), 0u);
    trtc::standin::clear_call_log();
    std::vector<std::thread> threads;
    for (std::int32_t thread = 0; thread < 4; ++thread)
        threads.emplace_back([engine, thread] {
            for (int n = 0; n < 25; ++n) {
                effect23_request::SetMusicPlayOutVolume volume;
                volume.music_id = thread;
                volume.music_volume = static_cast<std::uint32_t>(n);
                EXPECT_EQ(effect(engine, EffectChoice(
                                             effect23_choice::SetMusicPlayOutVolume17Data{volume})),
                          "");
                effect23_request::GetMusicCurrentPosition asked;
                asked.music_id = thread;
                EXPECT_NE(
                    effect(engine,
                           EffectChoice(effect23_choice::GetMusicCurrentPosition20Data{asked})),
                    "");
            }
        });
    for (std::thread& thread : threads) thread.join();
    // 4 x 25 = 100 changes, none lost and none made twice. Counting them also shows that the
    // search for overlaps below looks at a log in which the calls really took place.
    EXPECT_EQ(log_lines_with("setMusicPlayoutVolume").size(), 100u);
    EXPECT_TRUE(log_lines_with("overlapping call").empty());
}

namespace stream28 = client::to_tencent_live_28_config_multiple_stream;
namespace stream28_request = stream28::to_tencent_live28_config_multiple_stream_request;
namespace stream28_choice = stream28_request::multiple_stream_config_either_data;
namespace record30 = client::to_tencent_live_30_record_control;
namespace record30_request = record30::to_tencent_live30_record_control_request;
namespace record30_choice = record30_request::record_control_config_command_either_data;

// Covers the two settings of command 28. They go through the same fallbacks as the screen and
// video commands: an unknown resolution becomes 114 and a stream type of -1 becomes 0.
TEST(TrtcAdapterStreams, SmallStreamAndRemoteStreamTypeAreConverted) {
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes.at(0), 0u);
    using Choice = stream28_request::MultipleStreamConfigEitherData;
    stream28_request::EnableSmallVideoStream defaults;
    defaults.is_enabled = true;
    // Begins as a copy and then gains a parameter with two fields set. The log shows that its
    // resolution falls back while its rate of 10 is kept, and that the fields left alone read as
    // they do without any parameter.
    stream28_request::EnableSmallVideoStream odd = defaults;
    odd.target_video_parameter.emplace();
    odd.target_video_parameter->video_resolution = 2;
    odd.target_video_parameter->video_fps = 10;
    stream28_request::SetRemoteTencentVideoStreamType remote;
    remote.remote_user_id = "student";
    remote.remote_stream_type = -1;
    stream28_request::SetRemoteTencentVideoStreamType small = remote;
    small.remote_stream_type = 1;
    struct Case {
        vudo_google_proto::Optional<Choice> choice;
        std::string failure;
        std::string call;
    };
    for (const Case& c : std::vector<Case>{
             {Choice(stream28_choice::EnableDataSmallVideoStream{defaults}), "",
              "enableSmallVideoStream enable: 1, resolution 114, resMode 0, fps 15, bitrate 4096, "
              "minBitrate 512, adjustRes 0"},
             {Choice(stream28_choice::EnableDataSmallVideoStream{odd}), "",
              "enableSmallVideoStream enable: 1, resolution 114, resMode 0, fps 10, bitrate 4096, "
              "minBitrate 512, adjustRes 0"},
             {Choice(stream28_choice::SetDataRemoteTencentVideoStreamType{remote}), "",
              "setRemoteVideoStreamType student stream: 0"},
             {Choice(stream28_choice::SetDataRemoteTencentVideoStreamType{small}), "",
              "setRemoteVideoStreamType student stream: 1"},
             {std::nullopt, "MULTIPLE_STREAM_CONFIG_EITHER_DATA_NOT_SET err", ""},
             {Choice(std::in_place_index<0>), "kEmptyCommandEitherFieldData err", ""},
         }) {
        stream28::ToTencentLive28ConfigMultipleStreamRequest request;
        request.engine_pointer_info.engine_pointer = engine;
        request.multiple_stream_config_either_data = c.choice;
        trtc::standin::clear_call_log();
        const Sent sent = send(request_for_command<28>(request));
        ASSERT_EQ(sent.result, 0);
        const Response response = sent.response();
        const auto& state =
            std::get<to_tencent_live_response_either_data::AConfigMultipleStream28Response>(
                *response.to_tencent_live_response_either_data)
                .value.to_tencent_live_response_either_state_data_28;
        EXPECT_EQ(
            state->index() == 0
                ? ""
                : std::get<
                      to_tencent_live_response_either_state_data_28::FailedTencentLive28Response>(
                      *state)
                      .value.debug_message,
            c.failure);
        // For a refused request the search is for a single blank and must find nothing. Log lines
        // contain blanks, so this asks for a log without calls and not merely without one
        // particular call.
        EXPECT_EQ(log_lines_with(" " + c.call).size(), c.call.empty() ? 0u : 1u) << c.call;
    }
}

// Runs recordings and device tests against real files in a scratch directory. Two things are
// checked together: the cloud's result comes back as a number, and a negative result turns the
// answer into a Failed text that names the call and the code.
TEST(TrtcAdapterRecording, RecordingAndDeviceTestsAnswerTheCloudsResultsAndFailOnNegativeOnes) {
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes.at(0), 0u);
    test_support::ScratchDirectory scratch;
    const std::string recording = scratch / "class.wav";
    const std::string tone = scratch / "tone.wav";
    write_wav(tone, 100);
    using Choice = record30_request::RecordControlConfigCommandEitherData;
    // The limit is given in microseconds and handed on in whole milliseconds, rounded down: 1999
    // becomes 1 and 500000 becomes 500. A content of 5 is unknown and becomes 0.
    const auto record = [](std::string path, std::int32_t content, std::uint64_t max_us) {
        record30_request::CommandTencentLocalAudioRecordBegin begin;
        begin.audio_record_parameter_data.audio_record_file_path = std::move(path);
        begin.audio_record_parameter_data.audio_content_record_enum_data = content;
        begin.audio_record_parameter_data.max_duration_micro_sec_per_file = max_us;
        return Choice(record30_choice::AudioTencentCommandStartRecord10Data{begin});
    };
    // The interval is shortened in the same way, so 1999 microseconds become 1 millisecond. An
    // empty `playback` leaves the flag out of the request.
    const auto mic = [](std::uint32_t interval_us, std::optional<bool> playback) {
        record30_request::CommandTencentTestAudioInputDeviceStart start;
        start.interval_micro_sec = interval_us;
        start.play_back = playback;
        return Choice(record30_choice::AudioInputDeviceTestStart20Data{start});
    };
    const auto speaker = [](std::string path) {
        record30_request::CommandTencentTestSpeakerStart start;
        start.file_test_path = std::move(path);
        return Choice(record30_choice::SpeakerDeviceTestStart30Data{start});
    };
    struct Case {
        vudo_google_proto::Optional<Choice> choice;
        std::string answer;  // "alternative N value" or "Failed: <text>"
        std::string call;
    };
    // The cases depend on their order. The second start is refused with -2 because the first
    // recording is still running, and the stop after it makes room for the next ones. These then
    // fail for reasons of their own: -3 for a directory that does not exist and -1 for an empty
    // path. The refused starts are in the cloud's log too, since it was the cloud that refused
    // them.
    for (const Case& c : std::vector<Case>{
             {record(recording, 5, 1999), "alternative 0 0",
              "startAudioRecording path: " + recording + ", content: 0, maxDurationPerFile: 1"},
             {record(recording, 2, 500000), "Failed: startAudioRecording err: -2",
              "startAudioRecording path: " + recording + ", content: 2, maxDurationPerFile: 500"},
             {Choice(record30_choice::AudioTencentCommandStopRecord11Data{}), "alternative 1",
              "stopAudioRecording"},
             {record(scratch / "missing/x.wav", 1, 0), "Failed: startAudioRecording err: -3",
              "content: 1, maxDurationPerFile: 0"},
             {record("", 1, 0), "Failed: startAudioRecording err: -1",
              "startAudioRecording path: ,"},
             {mic(1999, std::nullopt), "alternative 2 0", "startMicDeviceTest interval: 1"},
             {mic(500000, true), "alternative 2 0",
              "startMicDeviceTest interval: 500, playback: 1"},
             {Choice(record30_choice::AudioInputDeviceTestStop21Data{}), "alternative 3 0",
              "stopMicDeviceTest"},
             {speaker(tone), "alternative 4 0", "startSpeakerDeviceTest path: " + tone},
             {speaker(tone + ".missing"), "Failed: startSpeakerDeviceTest err: -1",
              "startSpeakerDeviceTest path: " + tone + ".missing"},
             {Choice(record30_choice::SpeakerDeviceTestStop31Data{}), "alternative 5 0",
              "stopSpeakerDeviceTest"},
             {std::nullopt, "Failed: RECORD_CONTROL_CONFIG_COMMAND_EITHER_DATA_NOT_SET err", ""},
             {Choice(std::in_place_index<0>), "Failed: kEmptyCommandEitherFieldData err", ""},
         }) {
        record30::ToTencentLive30RecordControlRequest request;
        request.engine_pointer_info.engine_pointer = engine;
        request.record_control_config_command_either_data = c.choice;
        trtc::standin::clear_call_log();
        const Sent sent = send(request_for_command<30>(request));
        ASSERT_EQ(sent.result, 0);
        const Response response = sent.response();
        const auto& state =
            std::get<to_tencent_live_response_either_data::ARecordControl30Response>(
                *response.to_tencent_live_response_either_data)
                .value.to_tencent_live_response_either_state_data_30;
        std::string answer;
        if (state->index() == 1) {
            answer =
                "Failed: " +
                std::get<
                    to_tencent_live_response_either_state_data_30::FailedTencentLive30Response>(
                    *state)
                    .value.debug_message;
        } else {
            const auto& held =
                *std::get<
                     to_tencent_live_response_either_state_data_30::SuccessTencentLive30Response>(
                     *state)
                     .value.record_control_config_response_either_data;
            answer = "alternative " + std::to_string(held.index());
            std::visit(
                [&](const auto& alternative) {
                    // Just the alternatives whose value is a plain 32-bit number have a result to
                    // append; the stop of a recording holds a message instead and prints its
                    // position alone. The choice has to be made at compile time, as std::to_string
                    // does not accept a message.
                    if constexpr (std::is_same_v<std::decay_t<decltype(alternative.value)>,
                                                 std::int32_t>)
                        answer += " " + std::to_string(alternative.value);
                },
                held);
        }
        EXPECT_EQ(answer, c.answer) << c.call;
        // With an empty `call` the search text is empty and matches any line, so the expected 0
        // means that the refused request left the log empty.
        EXPECT_EQ(log_lines_with(c.call).size(), c.call.empty() ? 0u : 1u) << c.call;
    }
    // The recording's file was made when it started.
    EXPECT_EQ(test_support::read_text(recording).substr(0, 4), "RIFF");
}

// Beside the stand-in command hub: a stopped class sound answers its start with the rule's text
// and plays nothing; another id still plays.
void run_class_sound_child() {
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes.at(0), 0u);
    test_support::ScratchDirectory scratch;
    const std::string song = scratch / "bell.wav";
    write_wav(song, 100);
    const auto start = [&](std::int32_t id) {
        effect23_request::StartPlayMusic start;
        start.music_info.music_id = id;
        start.music_info.music_path = song;
        return EffectChoice(effect23_choice::StartPlayMusicField11Data{start});
    };
    effect23_request::StopPlayMusic stop;
    stop.music_id = 31;
    trtc::standin::clear_call_log();
    testing::internal::CaptureStdout();
    // The stop alone puts id 31 on record, although that sound was never started here. The start
    // that follows has to be refused, and 32 shows that the record holds single ids and does not
    // block sounds in general.
    EXPECT_EQ(effect(engine, EffectChoice(effect23_choice::StopPlayMusicField12Data{stop})), "");
    EXPECT_EQ(effect(engine, start(31)), "Failed: class sound ident already stopped, ident: 31");
    EXPECT_EQ(effect(engine, start(32)), "");
    const std::string adapter_log = testing::internal::GetCapturedStdout();
    // This text is printed when the record cannot be reached, as the music test expects without a
    // hub. Its absence here shows that the refusal above came from the record.
    EXPECT_EQ(adapter_log.find("_class_sound_ident"), std::string::npos) << adapter_log;
    EXPECT_TRUE(log_lines_with("startPlayMusic id: 31").empty());
    EXPECT_EQ(log_lines_with("startPlayMusic id: 32").size(), 1u);
    // Written after the capture was closed, or the parent would not see it. The line appears even
    // if an expectation above failed, which is why the parent looks at the exit code as well.
    std::fputs("class sound rule held\n", stdout);
    std::fflush(stdout);
}

// Needs a command hub, which loads from the directory of the running program, so the test runs a
// copy of itself from a directory prepared with one. In that copy started_as is true and the
// child's part runs; in the original the test starts the copy and judges it from outside.
TEST(TrtcAdapterEffects, AStoppedClassSoundIsNeverStartedAgain) {
    if (trtc_adapter_test::started_as(HUB_STAGE_TESTS)) return run_class_sound_child();
    ASSERT_TRUE(std::filesystem::exists(HUB_STAGE_TESTS))
        << "the target plugin_trtc_adapter_hub_stage makes " << HUB_STAGE_TESTS;
    test_support::LineProcess child(
        {HUB_STAGE_TESTS,
         "--gtest_filter=TrtcAdapterEffects.AStoppedClassSoundIsNeverStartedAgain"});
    // Both checks are needed: the line shows that the child's part ran to its end, which an exit
    // code of 0 alone would not, for instance if the filter matched no test. The code then shows
    // that its expectations held.
    EXPECT_FALSE(child.wait_line("class sound rule held").empty());
    EXPECT_EQ(child.wait_exit(), 0);
}

// Four threads send 25 rounds of three video commands to one instance. Each command must succeed
// and reach the cloud, so the log has to hold 4 x 25 = 100 lines of each kind; a call dropped
// under load would lower one of the counts.
TEST(TrtcAdapterMedia, VideoCommandsFromFourThreadsAllReachTheCloud) {
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes.at(0), 0u);
    using V = video12::to_tencent_live12_change_video_view_state_request::ChangeVideoViewEitherData;
    using V12 = video12::ToTencentLive12ChangeVideoViewStateRequest;
    trtc::standin::clear_call_log();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([engine, thread] {
            for (int n = 0; n < 25; ++n) {
                video12::to_tencent_live12_change_video_view_state_request::StartRemoteView view;
                view.user_id = "user-" + std::to_string(thread);
                const std::vector<V> choices{V(video12_choice::StartDataRemoteView{view}),
                                             V(video12_choice::SetDataLocalRenderParameter{}),
                                             V(video12_choice::StopDataAllRemoteView{})};
                for (const V& choice : choices) {
                    const Sent sent =
                        send(media_request(engine, 0, &V12::change_video_view_either_data,
                                           vudo_google_proto::Optional<V>(choice)));
                    EXPECT_EQ(media_failure(sent.response()), "");
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (const char* call :
         {" startRemoteView user-", " setLocalRenderParams ", " stopAllRemoteView"}) {
        // The blank in front of each name belongs to the search and keeps other calls whose names
        // merely end alike out of the counts.
        EXPECT_EQ(log_lines_with(call).size(), 100u) << call;
    }
}

namespace {

namespace mark29 = client::to_tencent_live_29_water_tencent_mark_config;
namespace mark29_request = mark29::to_tencent_live29_water_tencent_mark_config_request;
namespace mark29_choice = mark29_request::water_tencent_config_mark_either_data;
namespace image_parts = ::vudo_google_proto::generic_shared::defined_ident::
    image_proto_request_data::image_proto_request_data;
using ImageRequest = ::vudo_google_proto::generic_shared::defined_ident::image_proto_request_data::
    ImageProtoRequestData;
using MarkChoice = mark29_request::WaterTencentConfigMarkEitherData;

// The argument that makes a run of this program the watermark test's child.
constexpr const char* kWatermarkChild = "trtc-adapter-watermark-child";

// Command 29 on instance 0 of the engine: the Failed text, or "" for Success.
std::string mark(std::uint64_t engine, vudo_google_proto::Optional<MarkChoice> choice,
                 std::int32_t stream = 0) {
    // `stream` is sent as it is and names the stream whose watermark is set or removed; it applies
    // to both forms. The choice may be empty, which the refusal cases use.
    mark29::ToTencentLive29WaterTencentMarkConfigRequest request;
    request.engine_pointer_info.engine_pointer = engine;
    request.tencent_video_water_stream_addition_or_remove_mark_type = stream;
    request.water_tencent_config_mark_either_data = std::move(choice);
    const Sent sent = send(request_for_command<29>(request));
    EXPECT_EQ(sent.result, 0);
    const Response response = sent.response();
    const auto& state =
        std::get<to_tencent_live_response_either_data::AWaterTencentMarkConfig29Response>(
            *response.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_29;
    return state->index() == 0
               ? ""
               : std::get<
                     to_tencent_live_response_either_state_data_29::FailedTencentLive29Response>(
                     *state)
                     .value.debug_message;
}

// Wraps a picture request as the addition form of command 29. Position, ratio and preview are left
// at their defaults, which the child's first check reads back from the cloud's line.
MarkChoice addition_of(ImageRequest image) {
    mark29_request::CommandTencentWaterMarkAddition addition;
    addition.image_water_mark_tencent_field_data = std::move(image);
    return MarkChoice(mark29_choice::WaterTencentCommandAdditionFieldData{std::move(addition)});
}

ImageRequest url_image(const std::string& url) {
    ImageRequest image;
    image.create_image_either_data.emplace(image_parts::create_image_either_data::ImgUrl{url});
    return image;
}

// The one setWaterMark line since the log was cleared, or "" when there is none or more.
std::string the_mark_call() {
    // The blank found in front of the name is skipped by the + 1, so the result begins with
    // "setWaterMark". An additional line gives "" as well, so a check on the result also fails if
    // the cloud was called twice. The log has to be cleared before the command in question.
    const auto calls = log_lines_with(" setWaterMark ");
    return calls.size() == 1 ? calls[0].substr(calls[0].find(" setWaterMark ") + 1) : "";
}

// Under its own work root, with attempts limited to one second.
void run_watermark_child() {
    const std::uint64_t engine = new_engine();
    ASSERT_EQ(expand(engine, 1, 1).indexes.at(0), 0u);
    test_support::LoopbackHttpServer server;
    // One address for each path through the adapter: a small picture, one that has to be made
    // smaller, one of 6145 pixels in width that is refused for its size, and one that answers
    // without finishing. The server counts the requests for each, by which the checks below tell a
    // download from a cached file.
    server.route("/mark.png", {200, "image/png", test_support::png_of(200, 100)});
    server.route("/big.png", {200, "image/png", test_support::png_of(5000, 3000)});
    server.route("/wide.png", {200, "image/png", test_support::png_of(6145, 1)});
    server.route("/stalled.png", {200, "image/png", "", true});
    const std::string mark_url = server.url("/mark.png");
    // The entry's name is in the text twice: once from the command that reports the entry's
    // failure, and once from the entry's own message. The cases below compare this as the
    // beginning of the text.
    const std::string entry_failed =
        "plugin_g_trtc_adapter_60_0_image_disk_path_from_request err: "
        "plugin_g_trtc_adapter_60_0_image_disk_path_from_request error: ";

    // A served picture: its cache file is named by the request's encoding and shown as is.
    trtc::standin::clear_call_log();
    ASSERT_EQ(mark(engine, addition_of(url_image(mark_url))), "");
    const std::string call = the_mark_call();
    // The digest is taken over the request as protoc encodes it, so the name depends on the
    // request and not on the picture's content. An encoding that differs from protoc's by one byte
    // would give another file name and miss files cached under the old one.
    const std::string name =
        test_support::sha256_of_protoc_image_request("img_url: \"" + mark_url + "\"") + ".png";
    const std::size_t named = call.find("/cached-data/image-class/" + name + ",");
    ASSERT_NE(named, std::string::npos) << call;
    // Cuts the path out of the line: 8 is the length of "source: " and 25 that of
    // "/cached-data/image-class/", so the cut runs from the end of the first to the end of the
    // file name. The path is used below to damage the file and to compare it with the entry's own
    // answer.
    const std::string path = call.substr(call.find("source: ") + 8,
                                         named + 25 + name.size() - call.find("source: ") - 8);
    EXPECT_NE(call.find("type: 0, image: 200x100, x 0.25, y 0.25, ratio 0.75, preview 0"),
              std::string::npos)
        << call;
    EXPECT_EQ(server.count_of("/mark.png"), 1u);

    // The same request again makes no GET; a damaged file is built again.
    ASSERT_EQ(mark(engine, addition_of(url_image(mark_url))), "");
    // Still 1: the second request was answered from the cached file.
    EXPECT_EQ(server.count_of("/mark.png"), 1u);
    // The file keeps its name but is no picture any more. The next command must notice this
    // instead of handing it to the cloud, and fetch the picture again, which raises the count to
    // 2.
    test_support::write_text(path, "damaged");
    trtc::standin::clear_call_log();
    ASSERT_EQ(mark(engine, addition_of(url_image(mark_url))), "");
    EXPECT_EQ(server.count_of("/mark.png"), 2u);
    EXPECT_NE(the_mark_call().find("image: 200x100"), std::string::npos) << the_mark_call();

    // A large picture is stored with a longer side of 4096, on the stream the type names.
    trtc::standin::clear_call_log();
    ASSERT_EQ(mark(engine, addition_of(url_image(server.url("/big.png"))), 2), "");
    EXPECT_TRUE(the_mark_call().starts_with("setWaterMark stream: 2, ")) << the_mark_call();
    // The longer side goes from 5000 to 4096, and the other in proportion: 3000 x 4096 / 5000 =
    // 2457.6, rounded to 2458.
    EXPECT_NE(the_mark_call().find("image: 4096x2458"), std::string::npos) << the_mark_call();

    // Failures answer the entry's text and call nothing.
    ImageRequest stalled;
    // The 1 beside the address allows one more attempt after the first, so the failure names a
    // count of 2 and the server is asked twice. Each attempt ends at the download limit that the
    // parent passed, as this address does not complete its answer.
    stalled.create_image_either_data.emplace(
        image_parts::create_image_either_data::ImageRemoteFieldData{
            {server.url("/stalled.png"), 1}});
    ImageRequest missing_file;
    missing_file.create_image_either_data.emplace(
        image_parts::create_image_either_data::FileSystemPath{"/nonexistent/mark.png"});
    ImageRequest no_image;
    no_image.create_image_either_data.reset();
    struct Case {
        vudo_google_proto::Optional<MarkChoice> choice;
        std::vector<std::string> texts;  // in the Failed text, the first at its start
    };
    // The failures come from different stages: the content is no picture, the picture is too wide,
    // the download does not end, the file cannot be read, the request names no image, or the
    // command has no choice. The address without a route is reported as an unknown format, so the
    // content is what is judged there. The last two never get as far as the image entry and lack
    // its text.
    for (const Case& c : std::vector<Case>{
             {addition_of(url_image(server.url("/missing.html"))),
              {entry_failed, "[s-BIE]UnknownFormat[e-BIE]"}},
             {addition_of(url_image(server.url("/wide.png"))),
              {entry_failed, "[s-BIE]SizeLimited[e-BIE]"}},
             {addition_of(stalled), {entry_failed, "reach max count: 2"}},
             {addition_of(missing_file),
              {entry_failed, "file read error: [s-BIE]DiskStorageError[e-BIE]"}},
             {addition_of(no_image),
              {entry_failed, "ImageProtoRequestData create_image_either_data empty",
               "Option<CreateImageEitherData> value_unwrap_position is empty"}},
             {std::nullopt, {"WATER_TENCENT_CONFIG_MARK_EITHER_DATA_NOT_SET err"}},
             {MarkChoice(std::in_place_index<0>), {"kEmptyCommandEitherFieldData err"}},
         }) {
        trtc::standin::clear_call_log();
        const std::string failure = mark(engine, c.choice);
        EXPECT_TRUE(failure.starts_with(c.texts[0])) << failure;
        for (const std::string& text : c.texts) {
            EXPECT_NE(failure.find(text), std::string::npos) << failure;
        }
        // No watermark may be set after a failure; the one shown before stays as it was.
        EXPECT_EQ(log_lines_with(" setWaterMark ").size(), 0u);
    }
    EXPECT_EQ(server.count_of("/stalled.png"), 2u);

    // Removing clears the stream's watermark with an empty source.
    trtc::standin::clear_call_log();
    ASSERT_EQ(mark(engine, MarkChoice(mark29_choice::WaterTencentCommandRemoveFieldData{}), 2), "");
    EXPECT_EQ(the_mark_call(), "setWaterMark stream: 2, removed");

    // The entry's result follows its reply's: 0, -5 and 7 on success; -1, -5 and -1 on failure.
    using ImageEntry =
        std::int32_t (*)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);
    // The image entry is not among Entries, so it is looked up here in the same way. The library
    // has long been loaded by the commands above, which RTLD_NOLOAD requires.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    void* library =
        dlopen((self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE).c_str(), RTLD_NOW | RTLD_NOLOAD);
    const auto entry = reinterpret_cast<ImageEntry>(
        dlsym(library, "plugin_g_trtc_adapter_60_0_image_disk_path_from_request"));
    ASSERT_NE(entry, nullptr);
    const std::vector<std::uint8_t> good = url_image(mark_url).encode_to_vec();
    // The address is the last field and is preceded by its length. With three bytes missing the
    // length points past the end, so the decoding fails for certain.
    const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
    for (const auto& [answer, on_success, on_failure] :
         std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{
             {0, 0, -1}, {-5, -5, -5}, {7, 7, -1}}) {
        Reply success;
        success.answer = answer;
        EXPECT_EQ(entry(good.data(), good.size(), &success, &keep), on_success);
        // The entry answers the same path that the command used, since the request is the same and
        // the file name comes from it.
        EXPECT_EQ(success.text(), path);
        Reply failure;
        failure.answer = answer;
        EXPECT_EQ(entry(truncated.data(), truncated.size(), &failure, &keep), on_failure);
        EXPECT_NE(failure.text().find("proto decode error: "), std::string::npos);
        EXPECT_NE(failure.text().find(", type: ImageProtoRequestData, buffer size: " +
                                      std::to_string(truncated.size())),
                  std::string::npos)
            << failure.text();
    }
    // The three good calls made no further request: the count is still the 2 that followed the
    // damaged file. The truncated ones failed before any download.
    EXPECT_EQ(server.count_of("/mark.png"), 2u);
    // The line is printed just when nothing has failed, so the parent's wait for it checks the
    // whole child. The flush sends it on before the process ends, as the output is a pipe.
    if (!::testing::Test::HasFailure()) std::fputs("watermark rules held\n", stdout);
    std::fflush(stdout);
}

}  // namespace

// The watermark rules need settings that are given on the command line, so the test starts this
// program again with them and lets the child do the work. The parent waits for the closing line
// and the exit code, and shows the child's output just when the line did not come.
TEST(TrtcAdapterWatermark, ImagesBecomeCachedFilesThatTheCloudShows) {
    // The child is recognised by its argument. This must be looked at first, since the child runs
    // the same test by the same filter and would otherwise start a child of its own.
    if (vizuzaror_base::ProgramInput::filter_from_input_prefix(kWatermarkChild))
        return run_watermark_child();
    // The child's cache lies in this directory, so it starts empty and the download counts begin
    // at zero. It is declared before the child and therefore destroyed after it.
    test_support::ScratchDirectory root;
    test_support::LineProcess child(
        {std::filesystem::read_symlink("/proc/self/exe").string(),
         "--gtest_filter=TrtcAdapterWatermark.ImagesBecomeCachedFilesThatTheCloudShows",
         "--image-download-time-limit-sec=1", "--rooting-directory=" + root.path(),
         std::string("--") + kWatermarkChild + "=1"});
    // The line closes the child's whole run of downloads, slow under the thread sanitizer.
    const bool held = !child.wait_line("watermark rules held", std::chrono::seconds{120}).empty();
    EXPECT_EQ(child.wait_exit(), 0);
    if (!held) {
        ADD_FAILURE() << "the child's output:";
        for (const std::string& line : child.lines()) std::cout << line << "\n";
    }
}
