// The context switch of one category cell.

#include "vudo_image_debugger/face_channel_system/thread_command_cell.hpp"

#include "vizuzaror_base/logging/log_macros.hpp"

namespace vudo_image_debugger {

ThreadCommandCell::ThreadCommandCell(ChannelThreadCategory category, SwitchClosure switch_closure)
    : switch_closure_(std::move(switch_closure)),
      last_thread_(std::make_shared<std::atomic<std::uint64_t>>(current_thread_identifier())),
      category_(std::make_shared<const ChannelThreadCategory>(category)) {}

ThreadCommandCell ThreadCommandCell::from_category_closure(ChannelThreadCategory category,
                                                           SwitchClosure switch_closure) {
    return ThreadCommandCell(category, std::move(switch_closure));
}

CrateResult<void> ThreadCommandCell::context_switch() const {
    const std::uint64_t last = last_thread_->load();
    const std::uint64_t current = current_thread_identifier();
    VIZ_LOG_TRACE("context_switch last: {}, current: {}", last, current);
    if (last == current) return {};
    VIZ_LOG_INFO("context_switch_changed last: {}, current: {}", last, current);
    auto switched = switch_closure_.closure_call(std::monostate{});
    if (!switched) return std::unexpected(std::move(switched).error());
    if (*switched != 0) {
        return std::unexpected(
            VIZ_ERR("context switch error: " + std::to_string(*switched) +
                    ", category: " + std::string(channel_thread_category_name(*category_))));
    }
    last_thread_->exchange(current);
    return {};
}

}  // namespace vudo_image_debugger
