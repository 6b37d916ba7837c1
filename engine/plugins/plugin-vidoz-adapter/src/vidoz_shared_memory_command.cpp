#include "vidoz_shared_memory_command.hpp"

#include <vector>

#include "vidoz_adapter_entries.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace vidoz_adapter {

namespace {

// The reply slot: the hub's answer, kept only when it parses.
struct ReplySlot {
    CommandToSharedMemoryClientResponse response;
    bool parsed = false;
};

std::int32_t keep_reply(void* ctx, const std::uint8_t* data, std::size_t length) {
    auto* slot = static_cast<ReplySlot*>(ctx);
    const std::int32_t code = vudo_base::set_proto_closure<CommandToSharedMemoryClientResponse>(
        &slot->response, data, length);
    slot->parsed = code == 0;
    return code;
}

}  // namespace

std::expected<std::optional<CommandToSharedMemoryClientResponse>, std::string>
send_shared_memory_command(const CommandToSharedMemoryClientRequest& request) {
    const std::vector<std::uint8_t> bytes = request.encode_to_vec();
    ReplySlot slot;
    const std::int32_t code = plugin_g_vidoz_adapter_12_5_shared_memory_wrapped_command(
        bytes.data(), bytes.size(), &slot, &keep_reply);
    if (code != 0)
        return std::unexpected(
            fmt::format("plugin_g_vidoz_adapter_12_5_shared_memory_wrapped_command err: {}", code));
    if (!slot.parsed) return std::optional<CommandToSharedMemoryClientResponse>{};
    return std::optional<CommandToSharedMemoryClientResponse>{std::move(slot.response)};
}

}  // namespace vidoz_adapter
