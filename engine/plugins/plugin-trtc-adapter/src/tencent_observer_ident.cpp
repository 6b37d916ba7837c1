#include "tencent_observer_ident.hpp"

namespace trtc_adapter {

namespace tencent_shared_memory_either_data_type =
    ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
        proto_shared_memory_ident::tencent_memory_info::tencent_shared_memory_either_data_type;

std::optional<std::int32_t> TencentObserverIdent::device() const {
    const std::int32_t device = m_device.load(std::memory_order_acquire);
    if (device == kNoDevice) return std::nullopt;
    return device;
}

ProtoSharedMemoryIdent TencentObserverIdent::proto() const {
    ProtoSharedMemoryIdent ident = tencent_ident(m_instance_index);
    auto& either = std::get<shared_ident::shared_memory_type_either_data::TencentDataMemoryInfo>(
                       *ident.shared_memory_type_either_data)
                       .value.tencent_shared_memory_either_data_type;
    if (const auto chosen = device())
        std::get<tencent_shared_memory_either_data_type::TencentDeviceField>(
            either.emplace(std::in_place_index<0>))
            .value = *chosen;
    else
        either.reset();
    return ident;
}

ProtoSharedMemoryIdent tencent_ident(std::uint32_t instance_index) {
    ProtoSharedMemoryIdent ident;
    auto& info = std::get<shared_ident::shared_memory_type_either_data::TencentDataMemoryInfo>(
                     ident.shared_memory_type_either_data.emplace(std::in_place_index<1>))
                     .value;
    info.instance_index = instance_index;
    return ident;
}

}  // namespace trtc_adapter
