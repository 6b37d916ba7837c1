/*
 * Builds the identifiers that name a frame's stream and keeps their encoded form for reuse. An
 * identifier starts with the instance index, then gains either a remote user or a local device;
 * EncodedStreamIdent encodes it again only when one of those three inputs changes.
 */
#include "tencent_observer_ident.hpp"

namespace trtc_adapter {

std::optional<std::int32_t> TencentObserverIdent::device() const {
    // Loaded once into a local, so the test and the returned value agree even if a command thread
    // stores another device in between.
    const std::int32_t device = m_device.load(std::memory_order_acquire);
    if (device == kNoDevice) return std::nullopt;
    return device;
}

ProtoSharedMemoryIdent TencentObserverIdent::proto() const {
    return frame_stream_ident(m_instance_index, device(), {});
}

ProtoSharedMemoryIdent tencent_ident(std::uint32_t instance_index) {
    ProtoSharedMemoryIdent ident;
    ident.emplace_tencent_data_memory_info().instance_index = instance_index;
    return ident;
}

ProtoSharedMemoryIdent frame_stream_ident(std::uint32_t instance_index,
                                          std::optional<std::int32_t> device,
                                          std::string_view user) {
    ProtoSharedMemoryIdent ident = tencent_ident(instance_index);
    // The get cannot fail, because tencent_ident has just chosen this alternative.
    auto& info = std::get<shared_ident::shared_memory_type_either_data::TencentDataMemoryInfo>(
                     *ident.shared_memory_type_either_data)
                     .value;
    // A user takes precedence over a device: with both given, the device is left out.
    if (!user.empty())
        info.emplace_tencent_remote_user_ident_field().tencent_remote_user_string_field = user;
    else if (device)
        info.emplace_tencent_device_field() = *device;
    else
        info.tencent_shared_memory_either_data_type.reset();
    return ident;
}

std::span<const std::uint8_t> EncodedStreamIdent::bytes(std::uint32_t instance_index,
                                                        std::optional<std::int32_t> device,
                                                        std::string_view user) {
    // The emptiness test matters for the first call: instance 0 without device or user equals the
    // default members and would otherwise return an empty identifier.
    if (!m_bytes.empty() && instance_index == m_instance_index && device == m_device &&
        user == m_user)
        return m_bytes;
    m_instance_index = instance_index;
    m_device = device;
    m_user = user;
    m_bytes = frame_stream_ident(instance_index, device, user).encode_to_vec();
    // The span views m_bytes, so it holds only until a later call encodes a different stream.
    return m_bytes;
}

}  // namespace trtc_adapter
