#pragma once
// The reply road of one render request sent without waiting: it calls the caller's reply
// callback at most once. When it is destroyed without having replied (the command hub let go of
// the request unanswered: refused, no answer in time, an answer of another command set), it
// calls the callback once with no data, so that the caller's context is always released.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "vudo_base/plugin_function_forms.hpp"

namespace live_adapter_glue {

class ReplyOnce {
  public:
    ReplyOnce(void* context, PluginReplyCallback reply) : context_(context), reply_(reply) {}
    ~ReplyOnce();
    ReplyOnce(const ReplyOnce&) = delete;
    ReplyOnce& operator=(const ReplyOnce&) = delete;

    // The callback's result with the bytes; -1 when it was already called or disarmed.
    std::int32_t reply(const std::uint8_t* data, std::size_t length);
    // From now on nothing is called, not even on destruction: the caller releases its context.
    void disarm() { done_.store(true, std::memory_order_release); }

  private:
    void* context_;
    PluginReplyCallback reply_;
    std::atomic<bool> done_{false};
};

}  // namespace live_adapter_glue
