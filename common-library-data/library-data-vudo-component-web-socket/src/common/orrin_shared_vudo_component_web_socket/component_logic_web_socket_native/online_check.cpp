#include "vudo_web_socket/component_logic_web_socket_native/online_check.hpp"

#include <optional>
#include <string>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace vudo_web_socket::detail {

namespace {
using ClientType =
    ::vudo_google_proto::web_socket::proto_client_info::proto_client_info::ProtoClientType;
using ResponseChoice = ::vudo_google_proto::command::module_server::to_server::command_to_server::
    command_to_server_response::ToServerResponseEitherData;
}  // namespace

vizuzaror_base::CrateResult<ToServer10OnlineResponse> online_response_with_type(
    const vudo_proto_socket_bridge::CommandToServerResponse& response, std::int32_t target) {
    if (!response.to_server_response_either_data)
        return std::unexpected(VIZ_ERR("to server response empty")
                                   .str_back(vizuzaror_base::option_empty_text(
                                       vizuzaror_base::TraitSourcePath<
                                           std::optional<ResponseChoice>>::struct_name())));
    const ToServer10OnlineResponse& online =
        std::get<0>(*response.to_server_response_either_data).value;
    for (const auto& device : online.online_device) {
        if (device.client_type != target) continue;
        VIZ_LOG_DEBUG("check_only_target_client_type_connected: {}", online.debug_render(true));
        return online;
    }
    return std::unexpected(VIZ_ERR("online device not found: " +
                                   std::string(::vudo_google_proto::enum_name<ClientType>(target)))
                               .str_back(vizuzaror_base::option_empty_text(
                                   vizuzaror_base::TraitSourcePath<
                                       std::optional<ToServer10OnlineResponse>>::struct_name())));
}

}  // namespace vudo_web_socket::detail
