#include "tencent_observer_ident.hpp"

namespace trtc_adapter {

std::optional<std::int32_t> TencentObserverIdent::device() const {
    const std::int32_t device = m_device.load(std::memory_order_acquire);
    if (device == kNoDevice) return std::nullopt;
    return device;
}

ProtoSharedMemoryIdent TencentObserverIdent::proto() const {
    ProtoSharedMemoryIdent ident = tencent_ident(m_instance_index);
    auto& info = std::get<shared_ident::shared_memory_type_either_data::TencentDataMemoryInfo>(
                     *ident.shared_memory_type_either_data)
                     .value;
    if (const auto chosen = device())
        info.emplace_tencent_device_field() = *chosen;
    else
        info.tencent_shared_memory_either_data_type.reset();
    return ident;
}

ProtoSharedMemoryIdent tencent_ident(std::uint32_t instance_index) {
    ProtoSharedMemoryIdent ident;
    ident.emplace_tencent_data_memory_info().instance_index = instance_index;
    return ident;
}

}  // namespace trtc_adapter
