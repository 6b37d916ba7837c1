#pragma once
// The port a hub tries now, and the next one after a failed bind: ports cycle through the start
// port and the 254 after it.

#include <cstdint>
#include <memory>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"

namespace vudo_proto_helpers {

struct ServiceDynamicPortState {
    std::uint16_t m_current_port = 0;
    std::uint16_t m_start_port = 0;
    std::uint16_t m_span = 255;
};

// A shared handle: copies refer to one state.
class ServiceDynamicPort {
  public:
    static ServiceDynamicPort from_port_number(std::uint16_t port);

    vizuzaror_base::Task<std::uint16_t> listening_port() const;
    // The next port; past start + 254, or past the last port number, the start port again.
    vizuzaror_base::Task<void> port_level_up() const;

    vizuzaror_base::AsyncRwLock<ServiceDynamicPortState>& state() const { return *state_; }

  private:
    explicit ServiceDynamicPort(
        std::shared_ptr<vizuzaror_base::AsyncRwLock<ServiceDynamicPortState>> state)
        : state_(std::move(state)) {}
    std::shared_ptr<vizuzaror_base::AsyncRwLock<ServiceDynamicPortState>> state_;
};

}  // namespace vudo_proto_helpers
