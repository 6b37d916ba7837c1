#include "ipc_addon/hub/ipc_client_info_trait.hpp"

#include "vizuzaror_base/texts/message_text.hpp"

using ipc_addon::IpcClientInfo;
using ClientInfoTrait = vudo_web_socket::TraitWebSocketClientInfo<IpcClientInfo>;

std::int32_t ClientInfoTrait::get_device_type(const IpcClientInfo& info) {
    return info.client_type >= ipc_addon::kVidozTencentLiveFaceCollector &&
                   info.client_type <= ipc_addon::kElectronBrowserExt
               ? info.client_type
               : -100;
}

std::string ClientInfoTrait::into_path_url_string(const IpcClientInfo& info) {
    return vizuzaror_base::proto_to_compress_url_safe_string(info);
}

vizuzaror_base::CrateResult<IpcClientInfo> ClientInfoTrait::from_path_url_string(
    std::string_view text) {
    return vizuzaror_base::proto_from_compress_url_safe_string<IpcClientInfo>(text);
}
