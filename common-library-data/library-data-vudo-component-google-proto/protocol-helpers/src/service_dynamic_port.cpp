#include "vudo_proto_helpers/service_dynamic_port.hpp"

namespace vudo_proto_helpers {

ServiceDynamicPort ServiceDynamicPort::from_port_number(std::uint16_t port) {
    return ServiceDynamicPort(
        std::make_shared<vizuzaror_base::AsyncRwLock<ServiceDynamicPortState>>(
            ServiceDynamicPortState{port, port, 255}));
}

vizuzaror_base::Task<std::uint16_t> ServiceDynamicPort::listening_port() const {
    const auto state = state_;
    auto guard = co_await state->read();
    co_return guard->m_current_port;
}

vizuzaror_base::Task<void> ServiceDynamicPort::port_level_up() const {
    const auto state = state_;
    auto guard = co_await state->write();
    const std::uint32_t next = std::uint32_t{guard->m_current_port} + 1;
    // Past the last port number the cycle restarts too, instead of wrapping to port 0.
    const bool restart =
        next >= std::uint32_t{guard->m_start_port} + guard->m_span || next > 0xFFFF;
    guard->m_current_port = restart ? guard->m_start_port : static_cast<std::uint16_t>(next);
}

}  // namespace vudo_proto_helpers
