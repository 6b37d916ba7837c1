#include "ipc_addon/shared_memory/earlier_channel.hpp"

#include "vizuzaror_base/errors/option_result.hpp"

namespace ipc_addon {

namespace shared_memory_kind =
    earlier_shm::proto_shared_memory_ident::proto_shared_memory_ident::shared_memory_type;

CrateResult<VideoIdentMemoryChannelRenderView> from_reader_creator_key(
    const RenderReaderNecessaryInfo& info) {
    return VideoIdentMemoryChannelRenderView::create_from_reader_info(info);
}

CrateResult<IpcSharedMemoryIdent> VideoMemoryIdentKey::from_proto(
    const IpcSharedMemoryIdent& ident) {
    if (!ident.has_shared_memory_type())
        return std::unexpected(VIZ_ERR("shared_memory_type is empty"));
    const auto& member = *ident.shared_memory_type;
    if (ident.holds_vidoz_memory_info()) {
        const auto& vidoz = std::get<shared_memory_kind::VidozMemoryInfo>(member).value;
        if (!vidoz.vidoz_shared_memory_type)
            return std::unexpected(VIZ_ERR("vidoz_shared_memory_type is empty"));
    } else {
        const auto& tencent = std::get<shared_memory_kind::TencentMemoryInfo>(member).value;
        if (!tencent.tencent_shared_memory_type)
            return std::unexpected(VIZ_ERR("index " + std::to_string(tencent.instance_index) +
                                           ", tencent_shared_memory_type is empty"));
    }
    return ident;
}

}  // namespace ipc_addon
