#include "set_proto_closure.hpp"

#include <limits>
#include <span>

#include "vudo_proto_helpers/launch_types.hpp"

namespace engine_host {

std::int32_t set_proto_closure(void* message, const std::uint8_t* data, std::size_t count) {
    if (message == nullptr || data == nullptr) return -1;
    if (count == 0) return -1004;
    // The count travels as a 32-bit count; a larger one is no launch parameter.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return -1006;
    auto decoded = vudo_proto_helpers::ServiceParameterRequest::decode(
        std::span<const std::uint8_t>(data, count));
    if (!decoded) return -1006;
    *static_cast<vudo_proto_helpers::ServiceParameterRequest*>(message) = std::move(*decoded);
    return 0;
}

}  // namespace engine_host
