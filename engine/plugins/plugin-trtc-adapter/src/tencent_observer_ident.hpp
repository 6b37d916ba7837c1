#pragma once
// The channel identifier that an observer reports its local frames under: the Tencent
// alternative with the instance's index and, once commands 12 or 19 named it, the local device
// (TencentCamera 14 or TencentScreen 15). The device is one atomic value: command threads write
// it under the inner engine's mutex while the cloud's video threads read it without a lock.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The identifier of a frame's stream: the instance's and, for a remote user's frame (`user` not
// empty), the user's; for a local one the device, when there is one.
ProtoSharedMemoryIdent frame_stream_ident(std::uint32_t instance_index,
                                          std::optional<std::int32_t> device,
                                          std::string_view user);

// The encoded identifier of the frames one video thread hands on, kept from the thread's last
// frame and encoded again only when a frame's stream (instance, device or user) differs. An
// observer keeps one per thread (thread_local), so its frame path shares nothing and takes no
// lock, and the frame store finds the channel by these bytes without decoding them.
class EncodedStreamIdent {
  public:
    std::span<const std::uint8_t> bytes(std::uint32_t instance_index,
                                        std::optional<std::int32_t> device, std::string_view user);

  private:
    std::uint32_t m_instance_index = 0;
    std::optional<std::int32_t> m_device;
    std::string m_user;
    std::vector<std::uint8_t> m_bytes;  // empty until the first frame
};

}  // namespace trtc_adapter
