// The plug-in of the guide (engine/plugins/README.md), as the guide writes it: it declares
// itself and answers one entry of the stub table through its reply callback.
#include <cstdint>
#include <string>

#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(live_unified_z)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_live_unified_z_10_0_process_to_live_zgo_client_request
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    if (!request && request_len != 0) return -1;
    std::string answer = "answered: ";
    answer.append(reinterpret_cast<const char*>(request), request_len);
    return reply(ctx, reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size());
}
