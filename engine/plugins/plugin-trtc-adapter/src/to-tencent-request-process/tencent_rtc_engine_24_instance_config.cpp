// Command 24: an instance's role, room switch, published streams, default receive mode, or a
// call of the SDK's experimental interface.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "tencent_answers.hpp"
#include "tencent_publish_records.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

namespace experiment_call_either_data_command =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client::
        to_tencent_live_24_instance_config::to_tencent_live24_instance_config_request::
            experiment_interface_message_noise::experiment_call_either_data_command;
namespace instance_config_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_24_instance_config::
        to_tencent_live24_instance_config_request::instance_config_either_data;

namespace tencent_command_24 {
namespace {

using vudo_base::set_string_closure;

using Response24 = ToTencentLive24InstanceConfigResponse;
// The field for this command's answer; only the experimental call adds data to the success in it.
constexpr auto kEither24 = &Response24::to_tencent_live_response_either_state_data_24;

}  // namespace
}  // namespace tencent_command_24

ToTencentLive24InstanceConfigResponse TencentRtcEngine::c_tencent_24_instance_config(
    const ToTencentLive24InstanceConfigRequest& request) {
    using namespace tencent_command_24;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither24, inner.error());
    trtc::ITRTCCloud* cloud = (*inner)->cloud();
    const auto& either = request.instance_config_either_data;
    // Tests the optional itself. From here on it can be dereferenced, and each case reads the
    // alternative at its own position.
    if (!either) return answer_failed(kEither24, "INSTANCE_CONFIG_EITHER_DATA_NOT_SET err");
    Response24 response;
    // The labels are positions in the request's variant, while the std::get calls name types. When
    // alternatives are added or moved, both must be kept in step, or std::get throws.
    switch (either->index()) {
        case 0:
            return answer_failed(
                kEither24, "ToTencentLive24InstanceConfigRequest kEmptyCommandEitherFieldData err");
        case 1:
            cloud->switchRole(static_cast<trtc::TRTCRoleType>(convert_proto_role_type_to_tencent(
                std::get<instance_config_either_data::SwitchRoleField10Data>(*either).value.role)));
            break;
        case 2: {
            const auto& room =
                std::get<instance_config_either_data::SwitchRoomField12Data>(*either).value;
            // The target room may be named by number or by text, and the ident must be present.
            // The check comes before the config is built, so a failed answer leaves the instance
            // in its present room.
            const auto& ident = room.switching_room_info.room_ident_either_data;
            if (!ident) return answer_failed(kEither24, "ROOM_IDENT_EITHER_DATA_NOT_SET err");
            trtc::TRTCSwitchRoomConfig config;
            // Only the field for the form held is written; the other keeps the default of
            // TRTCSwitchRoomConfig.
            if (room.switching_room_info.holds_room_id_number())
                config.roomId =
                    std::get<room_request::tencent_room_info::room_ident_either_data::RoomIdNumber>(
                        *ident)
                        .value;
            else
                config.strRoomId =
                    std::get<room_request::tencent_room_info::room_ident_either_data::RoomIdString>(
                        *ident)
                        .value.c_str();
            // The signature is passed on as it came. Unlike entering a room in command 18, an
            // empty one is not replaced by a generated one here. The pointer refers to the
            // request's text, which outlives the call.
            config.userSig = room.user_sig_data.c_str();
            // An absent key leaves the default of the config in place instead of overwriting it
            // with an empty text.
            if (room.private_map_key) config.privateMapKey = room.private_map_key->c_str();
            cloud->switchRoom(config);
            break;
        }
        case 3: {
            const auto& start =
                std::get<instance_config_either_data::StartPublishMediaStreamField30Data>(*either)
                    .value;
            // The records are built into a named local because the SDK is then given what target,
            // parameter and mixing return. The object has to live until the call is over, so do
            // not fold it into a temporary that ends earlier.
            TencentPublishRecords records(start.publish_target_data, start.encode_parameter_data,
                                          start.tencent_mixing_config_data);
            // The SDK reports the outcome and the task id through a callback. That id is what the
            // update and stop cases below need.
            cloud->startPublishMediaStream(records.target(), records.parameter(), records.mixing());
            break;
        }
        case 4: {
            const auto& update =
                std::get<instance_config_either_data::UpdatePublishMediaStreamField31Data>(*either)
                    .value;
            // An update is built entirely from its own request; nothing is kept here from the
            // start command. The sender therefore has to send the full target, encoder and mixing
            // data that should apply, not only the changed parts.
            TencentPublishRecords records(update.publish_target_data, update.encode_parameter_data,
                                          update.tencent_mixing_config_data);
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
            // Audio and video are switched separately. The SDK applies this mode on entering a
            // room, so it has to be sent before command 18 enters one.
            cloud->setDefaultStreamRecvMode(mode.auto_receive_audio, mode.auto_receive_video);
            break;
        }
        case 7: {
            const auto& noise =
                std::get<instance_config_either_data::ExperimentCommandFieldDataNoise>(*either)
                    .value;
            const auto& call = noise.experiment_call_either_data_command;
            if (!call)
                return answer_failed(kEither24, "EXPERIMENT_CALL_EITHER_DATA_COMMAND_NOT_SET err");
            // Serves two purposes: it holds the JSON for the SDK, and when the conversion below
            // fails, the text that the entry left in it becomes part of the error.
            std::string json;
            if (noise.holds_empty_command_either_field_data())
                return answer_failed(
                    kEither24, "ExperimentInterfaceMessageNoise kEmptyCommandEitherFieldData err");
            if (noise.holds_api_json_experiment_field_either_data()) {
                // The structured form is serialized first, since the entry takes bytes with a
                // length. The vector needs a name so that its data outlives the call.
                const std::vector<std::uint8_t> encoded =
                    std::get<experiment_call_either_data_command::ApiJsonExperimentFieldEitherData>(
                        *call)
                        .value.encode_to_vec();
                // The entry writes its output through set_string_closure into json, whose address
                // it is given, and returns only a code.
                const std::int32_t code =
                    plugin_g_trtc_adapter_61_0_noise_json_default_struct_to_json(
                        encoded.data(), encoded.size(), &json, &set_string_closure);
                // On failure the text comes first and the code after it: with "bad field" in json
                // and code 3 the answer reads "bad field, 3". The SDK is not called.
                if (code != 0) return answer_failed(kEither24, fmt::format("{}, {}", json, code));
            } else {
                // A ready JSON text is passed on unchanged, without being parsed or checked here.
                // This branch relies on the empty and structured alternatives having been ruled
                // out above.
                json = std::get<experiment_call_either_data_command::JsonExperimentFieldStringData>(
                           *call)
                           .value;
            }
            // The reply is copied into a string of our own at once, so the answer does not depend
            // on how long the SDK keeps its buffer.
            std::string answer = cloud->callExperimentalAPI(json.c_str());
            auto& success = answer_success(response, kEither24);
            // An empty reply leaves the field unset, so the caller sees no response text instead
            // of an empty one.
            if (!answer.empty()) success.experiment_command_response_string = std::move(answer);
            // Returns here because the success is already filled in. Going on to the shared answer
            // below would call answer_success on the same response again.
            return response;
        }
        default:
            break;
    }
    // Shared by the cases that only pass a setting to the cloud. It says that the call was made;
    // role, room and publishing changes report their real outcome through the SDK's callbacks.
    answer_success(response, kEither24);
    return response;
}

}  // namespace trtc_adapter
