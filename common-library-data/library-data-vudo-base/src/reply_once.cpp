#include "vudo_base/reply_once.hpp"

namespace vudo_base {

ReplyOnce::~ReplyOnce() { reply(nullptr, 0); }

std::int32_t ReplyOnce::reply(const std::uint8_t* data, std::size_t length) {
    if (done_.exchange(true, std::memory_order_acq_rel)) return -1;
    return reply_(context_, data, length);
}

}  // namespace vudo_base
