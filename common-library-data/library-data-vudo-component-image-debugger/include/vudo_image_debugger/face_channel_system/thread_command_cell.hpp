#pragma once
// The registration of one context category: its switch slot, the thread on which its context
// was last made current, and the category. Copies share all three.

#include <atomic>
#include <cstdint>
#include <memory>

#include "vudo_image_debugger/face_channel_system/face_channel_data_request.hpp"

namespace vudo_image_debugger {

class ThreadCommandCell {
  public:
    static constexpr std::string_view kFullTypeName =
        VUDO_FACE_CHANNEL_MODULE "thread_command_cell::ThreadCommandCell";

    // A cell sharing the slot, whose context counts as current on the calling thread.
    static ThreadCommandCell from_category_closure(ChannelThreadCategory category,
                                                   SwitchClosure switch_closure);

    // Makes the context current on the calling thread unless it was made current here last.
    CrateResult<void> context_switch() const;

    ChannelThreadCategory category() const { return *category_; }
    std::uint64_t last_thread() const { return last_thread_->load(); }

  private:
    ThreadCommandCell(ChannelThreadCategory category, SwitchClosure switch_closure);

    SwitchClosure switch_closure_;
    std::shared_ptr<std::atomic<std::uint64_t>> last_thread_;
    std::shared_ptr<const ChannelThreadCategory> category_;
};

}  // namespace vudo_image_debugger
