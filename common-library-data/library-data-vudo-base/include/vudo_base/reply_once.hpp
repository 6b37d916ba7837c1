#pragma once
// The reply road of one request answered later through a C reply callback: it calls the
// caller's callback at most once. When it is destroyed without having replied (the callee let go
// of the request unanswered: refused, no answer in time, an answer of another kind), it calls the
// callback once with no data, so that the caller's context is always released.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "vudo_base/plugin_function_forms.hpp"

namespace vudo_base {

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

}  // namespace vudo_base
