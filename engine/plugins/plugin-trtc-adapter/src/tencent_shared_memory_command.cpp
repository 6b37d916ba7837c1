#include "tencent_shared_memory_command.hpp"

#include <fmt/format.h>

#include <vector>

#include "trtc_adapter_forwarders.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

std::string conversion_failed(std::int32_t code, const std::string& source,
                              const std::string& target) {
    return fmt::format("copy_different_proto err: {}, source: {}, target: {}", code, source,
                       target);
}

std::int32_t send_to_hub(const CommandToSharedMemoryClientRequest& request,
                         CommandToSharedMemoryClientResponse& reply) {
    const std::vector<std::uint8_t> bytes = request.encode_to_vec();
    return plugin_g_trtc_adapter_12_5_shared_memory_wrapped_command(
        bytes.data(), bytes.size(), &reply,
        &vudo_base::set_proto_closure<CommandToSharedMemoryClientResponse>);
}

}  // namespace trtc_adapter
