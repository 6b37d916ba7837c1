#pragma once
// The channel identifier that an observer reports its local frames under: the Tencent
// alternative with the instance's index and, once commands 12 or 19 named it, the local device
// (TencentCamera 14 or TencentScreen 15). The device is one atomic value: command threads write
// it under the inner engine's mutex while the cloud's video threads read it without a lock.

#include <atomic>
#include <cstdint>
#include <optional>

#include "tencent_frame_messages.hpp"

namespace trtc_adapter {

class TencentObserverIdent {
  public:
    explicit TencentObserverIdent(std::uint32_t instance_index)
        : m_instance_index(instance_index) {}

    std::uint32_t instance_index() const { return m_instance_index; }
    void set_device(std::int32_t device) { m_device.store(device, std::memory_order_release); }
    std::optional<std::int32_t> device() const;
    // The identifier: the index, and the device when one was set.
    ProtoSharedMemoryIdent proto() const;

  private:
    static constexpr std::int32_t kNoDevice = 0;
    std::uint32_t m_instance_index;
    std::atomic<std::int32_t> m_device{kNoDevice};
};

// An identifier of the Tencent alternative with that index and no device or user chosen yet.
ProtoSharedMemoryIdent tencent_ident(std::uint32_t instance_index);

}  // namespace trtc_adapter
