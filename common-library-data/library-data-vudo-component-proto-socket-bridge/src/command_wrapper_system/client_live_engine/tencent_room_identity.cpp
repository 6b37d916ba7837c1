#include "tencent_room_identity.hpp"

#include <string>

namespace vudo_proto_socket_bridge {

namespace {

namespace client = proto_command::module_live_tencent::to_tencent_live_client;
namespace request_choice = client::command_to_tencent_live_client::
    command_to_tencent_live_client_request::to_tencent_live_request_either_data;
namespace room_choice = client::to_tencent_live_18_room_enter_leave_tencent::
    to_tencent_live18_room_enter_leave_tencent_request::enter_leave_room_either_data;
namespace config_choice = client::to_tencent_live_24_instance_config::
    to_tencent_live24_instance_config_request::instance_config_either_data;

std::optional<vizuzaror_base::CrateError> refusal(const char* what,
                                                  const std::optional<std::string>& unset) {
    if (!unset) return std::nullopt;
    return vizuzaror_base::CrateError::from_str(std::string(what) +
                                                " without a room identity: " + *unset + " unset");
}

}  // namespace

std::optional<vizuzaror_base::CrateError> tencent_room_identity_refusal(
    const CommandToTencentLiveClientRequest& request) {
    const auto& command = request.to_tencent_live_request_either_data;
    if (!command) return std::nullopt;
    if (const auto* entry =
            std::get_if<request_choice::ARoomEnterLeaveTencent18Request>(&*command)) {
        const auto& operation = entry->value.enter_leave_room_either_data;
        const auto* enter =
            operation ? std::get_if<room_choice::EnterRoomParameterField>(&*operation) : nullptr;
        // The entry parameter holds the identity's choice and, when present, `room_info` with
        // its own: the first of them that the input left unset is named.
        return enter ? refusal("command 18 room entry", enter->value.first_unset_choice())
                     : std::nullopt;
    }
    if (const auto* config = std::get_if<request_choice::AInstanceConfig24Request>(&*command)) {
        const auto& operation = config->value.instance_config_either_data;
        const auto* room =
            operation ? std::get_if<config_choice::SwitchRoomField12Data>(&*operation) : nullptr;
        return room ? refusal("command 24 room switch", room->value.first_unset_choice())
                    : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace vudo_proto_socket_bridge
