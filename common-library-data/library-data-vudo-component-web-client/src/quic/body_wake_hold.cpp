/*
 * Decides whether a reader of body bytes is woken now or held back for up to kHold, with due()
 * giving the time of the next check.
 */
#include "vudo_web_client/quic/body_wake_hold.hpp"

namespace vudo_web_client {

bool BodyWakeHold::wake_now(std::size_t waiting, bool end, Clock::time_point now) {
    if (waiting >= kWakeBytes || end || (held_since_ && now >= *held_since_ + kHold)) {
        held_since_.reset();
        return true;
    }
    // Later calls keep the first start, so small arrivals cannot push the deadline on.
    if (!held_since_) held_since_ = now;
    return false;
}

std::optional<BodyWakeHold::Clock::time_point> BodyWakeHold::due() const {
    if (!held_since_) return std::nullopt;
    return *held_since_ + kHold;
}

}  // namespace vudo_web_client
