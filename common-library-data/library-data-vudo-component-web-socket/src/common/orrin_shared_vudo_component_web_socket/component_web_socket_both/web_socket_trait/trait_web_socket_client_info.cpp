#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_client_info.hpp"

#include "vizuzaror_base/texts/message_text.hpp"

namespace vudo_web_socket {

std::int32_t TraitWebSocketClientInfo<ProtoClientInfo>::get_device_type(
    const ProtoClientInfo& info) {
    return static_cast<std::int32_t>(info.get_client_type());
}

std::string TraitWebSocketClientInfo<ProtoClientInfo>::into_path_url_string(
    const ProtoClientInfo& info) {
    return vizuzaror_base::proto_to_compress_url_safe_string(info);
}

vizuzaror_base::CrateResult<ProtoClientInfo>
TraitWebSocketClientInfo<ProtoClientInfo>::from_path_url_string(std::string_view text) {
    auto proto = vizuzaror_base::proto_from_compress_url_safe_string<ProtoClientInfo>(text);
    if (proto) return proto;
    auto json = vizuzaror_base::serde_from_compress_url_safe_string<ProtoClientInfo>(text);
    if (json) return json;
    return std::unexpected(std::move(proto.error()).err_back(std::move(json.error())));
}

}  // namespace vudo_web_socket
