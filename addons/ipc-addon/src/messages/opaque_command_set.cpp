#include "ipc_addon/messages/opaque_command_set.hpp"

#include "vudo_google_proto/wire.hpp"

namespace ipc_addon {

vizuzaror_base::CrateResult<void> check_command_framing(std::span<const std::uint8_t> bytes) {
    vudo_google_proto::WireReader reader(bytes);
    while (reader.remaining() != 0) {
        std::uint32_t tag = 0;
        vudo_google_proto::WireType type{};
        auto read = reader.read_key(tag, type);
        if (read) read = reader.skip_field(type, tag, vudo_google_proto::kRecursionLimit);
        if (!read)
            return std::unexpected(vizuzaror_base::CrateError::from_str(read.error().text()));
    }
    return {};
}

}  // namespace ipc_addon
