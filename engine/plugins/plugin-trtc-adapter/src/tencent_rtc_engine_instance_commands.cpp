// Commands 10, 11 and 24 to 27: build information, engine roots, their instances, instance
// configuration and the SDK version.

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "tencent_answers.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_publish_records.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vudo_base/set_proto_closure.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"

namespace trtc_adapter {

namespace experiment_call_either_data_command =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client::
        to_tencent_live_24_instance_config::to_tencent_live24_instance_config_request::
            experiment_interface_message_noise::experiment_call_either_data_command;
namespace instance_config_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_24_instance_config::
        to_tencent_live24_instance_config_request::instance_config_either_data;
namespace instance_expand_either_data_request = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_25_instance_expand::
        to_tencent_live25_instance_expand_request::instance_expand_either_data_request;
namespace instance_expand_either_data_response =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client::
        to_tencent_live_25_instance_expand::to_tencent_live25_instance_expand_response::
            to_tencent_live25_instance_expand_response_success::
                instance_expand_either_data_response;
namespace to_tencent_live_response_either_state_data_26 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_26_alloc_tencent_live_engine::
        to_tencent_live26_alloc_tencent_live_engine_response::
            to_tencent_live_response_either_state_data_26;

using vudo_base::set_proto_closure;
using vudo_base::set_string_closure;

namespace {

// The most instances one engine may have after an expansion: "--tencent-live-instance-bound=",
// 64 when absent. Each instance runs threads of its own, so an unbounded expansion would create
// instances until the process has no threads left.
std::uint64_t instance_bound() {
    // Read once, on the first call, and kept for the life of the process; the static's
    // initialisation is thread-safe, so concurrent first commands agree on one value.
    static const std::uint64_t bound =
        vizuzaror_base::ProgramInput::filter_from_input_prefix_usize("tencent-live-instance-bound")
            .value_or(64);
    return bound;
}

using Response10 = ToTencentLive10GetVersionResponse;
using Response11 = ToTencentLive11AllocTencentLiveEngineResponse;
using Response24 = ToTencentLive24InstanceConfigResponse;
using Response25 = ToTencentLive25InstanceExpandResponse;
using Response26 = ToTencentLive26AllocTencentLiveEngineResponse;
using Response27 = ToTencentLive27GetTencentVersionResponse;
// Pointers to the either member of each response. They let answer_success, answer_failed and
// failure_of work on responses whose members have different names, so each must be paired with its
// own response type.
constexpr auto kEither10 = &Response10::to_tencent_live_response_either_state_data_10;
constexpr auto kEither11 = &Response11::to_tencent_live_response_either_state_data_11;
constexpr auto kEither24 = &Response24::to_tencent_live_response_either_state_data_24;
constexpr auto kEither25 = &Response25::to_tencent_live_response_either_state_data_25;
constexpr auto kEither26 = &Response26::to_tencent_live_response_either_state_data_26;
constexpr auto kEither27 = &Response27::to_tencent_live_response_either_state_data_27;

constexpr std::int32_t kCategoryProtoFaceU = 1;
constexpr std::int32_t kCategoryProtoFaceB = 2;

// The failure text of a response that holds Failed, else none.
template <class Response, class Either>
std::optional<std::string> failure_of(const Response& response,
                                      vudo_google_proto::Optional<Either> Response::*either) {
    // An unset either and a success both give none. Commands 26 and 25 set the either on each
    // path, so for their answers none means success.
    const auto& held = response.*either;
    using Failed = live_adapter_glue::FailedOf<Either>;
    if (held && std::holds_alternative<Failed>(*held))
        return std::get<Failed>(*held).value.debug_message;
    return std::nullopt;
}

// The message field holds 32 bits while the manager counts in 64, so the index must lie below
// 4294967296 to survive the cast.
RequestEnginePointer engine_pointer_info(std::uint64_t engine_pointer, std::uint64_t index) {
    RequestEnginePointer info;
    info.engine_pointer = engine_pointer;
    info.instance_index = static_cast<std::uint32_t>(index);
    return info;
}

// The face category of a command-26 (or command-11) request: its own field, else the kind of
// its deprecated version, else none.
template <class Request>
std::optional<std::int32_t> requested_face_category(const Request& request) {
    // The newer field wins when both are present, and the deprecated version is then not looked
    // at.
    if (request.face_category_enum) return *request.face_category_enum;
    if (request.open_window_version_deprecated) {
        const auto& kind = request.open_window_version_deprecated->version_deprecated_either_data;
        // Only alternative 1 of the deprecated kind selects category B; an unset kind or another
        // alternative selects U.
        return kind && kind->index() == 1 ? kCategoryProtoFaceB : kCategoryProtoFaceU;
    }
    // None is kept apart from U here, so that command 11 can forward the absence and leave the
    // choice of default to command 26.
    return std::nullopt;
}

}  // namespace

Response10 TencentRtcEngine::c_tencent_10_get_version(const ToTencentLive10GetVersionRequest&) {
    Response10 response;
    auto& success = answer_success(response, kEither10);
    // The entry delivers the build information through set_proto_closure, which writes into the
    // success message by the pointer given. The success is therefore set up before the call, and a
    // failing code replaces the whole answer with a new failed one.
    const std::int32_t code = plugin_g_trtc_adapter_40_2_get_build_info_with_proto(
        &success.proto_build_info, &set_proto_closure<vudo_proto_helpers::ProtoBuildTargetInfo>);
    if (code != 0)
        return answer_failed(
            kEither10,
            fmt::format("plugin_g_trtc_adapter_40_2_get_build_info_with_proto err: {}", code));
    return response;
}

Response26 TencentRtcEngine::c_tencent_26_alloc_tencent_live_engine(
    const ToTencentLive26AllocTencentLiveEngineRequest& request) {
    // Held for the whole command because the TencentRtcEngine constructor changes the container
    // and the set without locking. Nothing called below may go through find_engine or
    // hold_instance, which take the same mutex and would deadlock.
    std::lock_guard guard(m_instance_container_lock);
    const std::int32_t category = requested_face_category(request).value_or(kCategoryProtoFaceU);
    OpenGlFaceGenericVersion version;
    const std::int32_t code = plugin_g_trtc_adapter_45_1_default_version_config(
        &version, category, &set_proto_closure<OpenGlFaceGenericVersion>);
    // Returning here comes before the root is made, so a failed version lookup leaves neither a
    // new root nor a changed newest root.
    if (code != 0) {
        std::string text =
            fmt::format("plugin_g_trtc_adapter_45_1_default_version_config err: {}", code);
        TencentLiveLogger::print_tencent_log_string_error(text);
        return answer_failed(kEither26, std::move(text));
    }
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("FaceVersionConfig tencent: {}", version.debug_text()));
    // The version crosses the plug-in entry as encoded bytes. The vector is a named local so that
    // its data stays valid during the call that reads it.
    const std::vector<std::uint8_t> encoded = version.encode_to_vec();
    const std::int32_t window =
        plugin_g_trtc_adapter_45_0_create_basic_window(encoded.data(), encoded.size());
    // The window's result is logged but not checked: a non-zero value does not stop the engine
    // from being made, and the answer does not mention it.
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("c_tencent_26_alloc_tencent_live_engine init_basic_result: {}", window));
    auto* root = new TencentRtcEngine();  // lives until the process ends
    Response26 response;
    // The root's address is the engine pointer that later commands send back, and find_engine
    // accepts it because the constructor has registered it.
    answer_success(response, kEither26).engine_pointer = reinterpret_cast<std::uintptr_t>(root);
    return response;
}

// Older one-step form of making an engine: it runs command 26 for the root and then command 25 for
// the instances, and passes on the failure text of whichever fails first.
Response11 TencentRtcEngine::c_tencent_11_alloc_tencent_live_engine(
    const ToTencentLive11AllocTencentLiveEngineRequest& request) {
    ToTencentLive26AllocTencentLiveEngineRequest alloc;
    alloc.face_category_enum = requested_face_category(request);
    // Command 26 releases the container lock when it returns. That order matters, because command
    // 25 takes the lock again in find_engine.
    const Response26 allocated = c_tencent_26_alloc_tencent_live_engine(alloc);
    if (auto failure = failure_of(allocated, kEither26))
        return answer_failed(kEither11, *std::move(failure));
    // std::get cannot throw here, since the failed case has returned above and command 26
    // otherwise answers with success.
    const std::uint64_t engine_pointer =
        std::get<to_tencent_live_response_either_state_data_26::SuccessTencentLive26Response>(
            *allocated.to_tencent_live_response_either_state_data_26)
            .value.engine_pointer;
    if (!request.instance_size_deprecated)
        return answer_failed(kEither11, "instance_size_deprecated empty");
    ToTencentLive25InstanceExpandRequest expand;
    expand.engine_pointer = engine_pointer;
    // Alternative 1 is the expand request, the one that case 1 of command 25 handles; alternative
    // 0 would be refused there as empty.
    expand.instance_expand_either_data_request.emplace(std::in_place_index<1>);
    std::get<instance_expand_either_data_request::InstanceExpandRequest10Data>(
        *expand.instance_expand_either_data_request)
        .value.expand_size = *request.instance_size_deprecated;
    if (auto failure = failure_of(c_tencent_25_instance_expand(expand), kEither25))
        return answer_failed(kEither11, *std::move(failure));
    Response11 response;
    answer_success(response, kEither11).engine_pointer = engine_pointer;
    return response;
}

// Adds, removes or lists the instances of one root. Alternative 0 of the request is the empty
// command while the response has no such place, so the response index is one lower: request 1
// answers with 0, 2 with 1 and 3 with 2.
Response25 TencentRtcEngine::c_tencent_25_instance_expand(
    const ToTencentLive25InstanceExpandRequest& request) {
    const auto& either = request.instance_expand_either_data_request;
    if (!either) return answer_failed(kEither25, "INSTANCE_EXPAND_EITHER_DATA_REQUEST_NOT_SET err");
    if (either->index() == 0) return answer_failed(kEither25, "kEmptyCommandEitherFieldData err");
    // The lock is held only for the lookup. The root may be used after it because roots live until
    // the process ends.
    TencentRtcEngine* root = find_engine(request.engine_pointer);
    if (!root)
        return answer_failed(
            kEither25,
            fmt::format("engine pointer is no engine of this process: {}", request.engine_pointer));
    void* manager = root->m_instance_manager;
    Response25 response;
    // success and result refer into the response and are filled step by step. A failure returns a
    // separate failed answer, so a list that is partly filled is not sent.
    auto& success = answer_success(response, kEither25);
    auto& result = success.instance_expand_either_data_response;
    switch (either->index()) {
        case 1: {
            const std::uint32_t expand_size =
                std::get<instance_expand_either_data_request::InstanceExpandRequest10Data>(*either)
                    .value.expand_size;
            // An engine without instances lists nothing: its list answers -1004.
            ShipElementVector listed;
            (void)plugin_g_trtc_adapter_20_4_manager_list_instance(
                manager, &listed, &set_proto_closure<ShipElementVector>);
            // The listing's code is ignored on purpose: when nothing is delivered the vector stays
            // empty and counts as 0, which lets the first expansion of a new engine go ahead.
            const std::uint64_t existing = listed.element_vector_usize.size();
            // Checked before anything is created, so a refused request adds no instance. The sum
            // is formed in 64 bits and cannot wrap for a 32-bit expand_size. With the default
            // bound of 64, 60 instances and 4 more make 64 and pass, while 60 and 5 more make 65
            // and are refused.
            if (existing + expand_size > instance_bound())
                return answer_failed(
                    kEither25,
                    fmt::format("instance expand err: {} instances and {} more pass the bound of "
                                "{} instances (tencent-live-instance-bound)",
                                existing, expand_size, instance_bound()));
            auto& created = result.emplace(std::in_place_index<0>);
            // An expand_size of 0 skips the loop and answers success with an empty list.
            for (std::uint32_t n = 0; n < expand_size; ++n) {
                std::uint64_t index = 0;
                const std::int32_t code =
                    plugin_g_trtc_adapter_20_1_manager_create_instance(manager, &index, root);
                if (code != 0)
                    return answer_failed(
                        kEither25,
                        fmt::format("plugin_g_trtc_adapter_20_1_manager_create_instance err: {}",
                                    code));
                // Each new index is reported together with the engine pointer, so the receiver can
                // use the entry directly as the address of the instance in later commands.
                std::get<instance_expand_either_data_response::InstanceExpandResponse10Data>(
                    created)
                    .value.expand_result_list.push_back(
                        engine_pointer_info(request.engine_pointer, index));
            }
            return response;
        }
        case 2: {
            auto& deleted = result.emplace(std::in_place_index<1>);
            // A copy, because the request is const and the list is reordered below.
            std::vector<std::uint32_t> indexes =
                std::get<instance_expand_either_data_request::InstanceDeleteRequest11Data>(*either)
                    .value.delete_index;
            // Indexes are dropped from the highest down, so removing one cannot move a lower one
            // that is still waiting: 1, 3, 2 is handled as 3, 2, 1. Duplicates are kept, so 2, 2
            // asks the manager to drop 2 twice.
            std::ranges::sort(indexes);
            std::ranges::reverse(indexes);
            for (const std::uint32_t index : indexes) {
                TencentLiveLogger::print_tencent_log_string_info(
                    fmt::format("kInstanceDeleteRequest11Data removing: {}", index));
                const std::int32_t code =
                    plugin_g_trtc_adapter_20_3_manager_drop_instance(manager, index);
                if (code != 0)
                    return answer_failed(
                        kEither25,
                        fmt::format("plugin_g_trtc_adapter_20_3 manager_drop_instance err: {}",
                                    code));
                // Recorded only after the drop succeeded. The list therefore follows the
                // descending order of the drops and not the order of the request.
                std::get<instance_expand_either_data_response::InstanceDeleteResponse11Data>(
                    deleted)
                    .value.delete_result_list.push_back(index);
            }
            return response;
        }
        case 3: {
            auto& status = result.emplace(std::in_place_index<2>);
            ShipElementVector listed;
            const std::int32_t code = plugin_g_trtc_adapter_20_4_manager_list_instance(
                manager, &listed, &set_proto_closure<ShipElementVector>);
            // Unlike the expansion above, a failing list code is an error here, so asking for the
            // status of an engine without instances gives a failed answer with -1004.
            if (code != 0)
                return answer_failed(
                    kEither25,
                    fmt::format("plugin_g_trtc_adapter_20_4_manager_list_instance err: {}", code));
            for (const std::uint64_t index : listed.element_vector_usize)
                std::get<instance_expand_either_data_response::InstanceStatusResponse12Data>(status)
                    .value.status_result_list.push_back(
                        engine_pointer_info(request.engine_pointer, index));
            return response;
        }
        default:
            return answer_failed(kEither25, "not expect logic");
    }
}

// Applies one setting or action to the cloud object of one instance. Most cases call the SDK and
// break to the shared success at the end; the experimental call returns by itself because it has a
// text to send back.
Response24 TencentRtcEngine::c_tencent_24_instance_config(
    const ToTencentLive24InstanceConfigRequest& request) {
    // inner holds the shared_ptr until the function returns, so the engine behind the cloud
    // pointer stays alive even if another command drops the instance meanwhile.
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither24, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto& either = request.instance_config_either_data;
    if (!either) return answer_failed(kEither24, "INSTANCE_CONFIG_EITHER_DATA_NOT_SET err");
    Response24 response;
    switch (either->index()) {
        case 0:
            return answer_failed(
                kEither24, "ToTencentLive24InstanceConfigRequest kEmptyCommandEitherFieldData err");
        // The role is first mapped to one of the two SDK roles, so the cast to the enum cannot
        // produce an undefined role.
        case 1:
            cloud->switchRole(static_cast<trtc::TRTCRoleType>(convert_proto_role_type_to_tencent(
                std::get<instance_config_either_data::SwitchRoleField10Data>(*either).value.role)));
            break;
        case 2: {
            const auto& room =
                std::get<instance_config_either_data::SwitchRoomField12Data>(*either).value;
            const auto& ident = room.switching_room_info.room_ident_either_data;
            if (!ident) return answer_failed(kEither24, "ROOM_IDENT_EITHER_DATA_NOT_SET err");
            trtc::TRTCSwitchRoomConfig config;
            // A room is named either by number or by string, and only the matching field is set;
            // the other keeps the default of the config.
            if (ident->index() == 0)
                config.roomId =
                    std::get<room_request::tencent_room_info::room_ident_either_data::RoomIdNumber>(
                        *ident)
                        .value;
            else
                config.strRoomId =
                    std::get<room_request::tencent_room_info::room_ident_either_data::RoomIdString>(
                        *ident)
                        .value.c_str();
            // The config stores bare character pointers into the request's strings, not copies.
            // They stay valid because the request outlives the switchRoom call.
            config.userSig = room.user_sig_data.c_str();
            // Without a key in the request the pointer keeps its default instead of pointing at an
            // empty string.
            if (room.private_map_key) config.privateMapKey = room.private_map_key->c_str();
            cloud->switchRoom(config);
            break;
        }
        case 3: {
            const auto& start =
                std::get<instance_config_either_data::StartPublishMediaStreamField30Data>(*either)
                    .value;
            // The records object is a named local so that it lives until the SDK call has
            // returned; what its accessors hand out must not be used after this block.
            TencentPublishRecords records(start.publish_target_data, start.encode_parameter_data,
                                          start.tencent_mixing_config_data);
            cloud->startPublishMediaStream(records.target(), records.parameter(), records.mixing());
            break;
        }
        case 4: {
            const auto& update =
                std::get<instance_config_either_data::UpdatePublishMediaStreamField31Data>(*either)
                    .value;
            TencentPublishRecords records(update.publish_target_data, update.encode_parameter_data,
                                          update.tencent_mixing_config_data);
            // Sends the same three records as a start, with the task id telling the SDK which
            // running publish to change.
            cloud->updatePublishMediaStream(update.task_id.c_str(), records.target(),
                                            records.parameter(), records.mixing());
            break;
        }
        case 5:
            cloud->stopPublishMediaStream(
                std::get<instance_config_either_data::StopPublishMediaStreamField32Data>(*either)
                    .value.task_id.c_str());
            break;
        case 6: {
            const auto& mode =
                std::get<instance_config_either_data::SetDefaultReceiveStreamModeField40Data>(
                    *either)
                    .value;
            // Audio and video are separate switches, and both are written by each call, so a
            // request cannot change one and leave the other as it was.
            cloud->setDefaultStreamRecvMode(mode.auto_receive_audio, mode.auto_receive_video);
            break;
        }
        case 7: {
            const auto& call =
                std::get<instance_config_either_data::ExperimentCommandFieldDataNoise>(*either)
                    .value.experiment_call_either_data_command;
            if (!call)
                return answer_failed(kEither24, "EXPERIMENT_CALL_EITHER_DATA_COMMAND_NOT_SET err");
            // Receives the converted JSON from the entry, or is assigned the caller's own JSON
            // text in the other branch; both then share the one call below.
            std::string json;
            if (call->index() == 0)
                return answer_failed(
                    kEither24, "ExperimentInterfaceMessageNoise kEmptyCommandEitherFieldData err");
            // The structured form is encoded and turned into JSON by entry 61_0, which returns the
            // text through set_string_closure.
            if (call->index() == 1) {
                const std::vector<std::uint8_t> encoded =
                    std::get<experiment_call_either_data_command::ApiJsonExperimentFieldEitherData>(
                        *call)
                        .value.encode_to_vec();
                const std::int32_t code =
                    plugin_g_trtc_adapter_61_0_noise_json_default_struct_to_json(
                        encoded.data(), encoded.size(), &json, &set_string_closure);
                // On failure the failed answer carries whatever text the entry delivered, followed
                // by the code. With no text delivered and code -1 it would read ", -1".
                if (code != 0) return answer_failed(kEither24, fmt::format("{}, {}", json, code));
            } else {
                // The ready-made text goes to the SDK as it is, with no parsing or check on the
                // way.
                json = std::get<experiment_call_either_data_command::JsonExperimentFieldStringData>(
                           *call)
                           .value;
            }
            // The SDK's answer goes into a string of its own at once, so the response does not
            // depend on memory that belongs to the SDK.
            std::string answer = cloud->callExperimentalAPI(json.c_str());
            auto& success = answer_success(response, kEither24);
            // An empty answer leaves the optional field unset, so the receiver sees no text rather
            // than an empty one.
            if (!answer.empty()) success.experiment_command_response_string = std::move(answer);
            return response;
        }
        default:
            break;
    }
    // Success here says that the SDK call was made. None of the calls that break to this point has
    // its outcome read, so a room switch or a publish may still fail later.
    answer_success(response, kEither24);
    return response;
}

Response27 TencentRtcEngine::c_tencent_27_get_tencent_version(
    const ToTencentLive27GetTencentVersionRequest& request) {
    // The version is asked of an instance's cloud object, so the command needs an existing
    // instance and fails with the text of hold_instance when there is none.
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither27, inner.error());
    Response27 response;
    answer_success(response, kEither27).tencent_version = (*inner)->cloud()->getSDKVersion();
    return response;
}

}  // namespace trtc_adapter
