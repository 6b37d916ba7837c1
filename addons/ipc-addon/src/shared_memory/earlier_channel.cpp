#include "ipc_addon/shared_memory/earlier_channel.hpp"

#include "vizuzaror_base/errors/option_result.hpp"

namespace ipc_addon {

CrateResult<VideoIdentMemoryChannelRenderView> from_reader_creator_key(
    const RenderReaderNecessaryInfo& info) {
    return VideoIdentMemoryChannelRenderView::create_from_reader_info(info);
}

CrateResult<IpcSharedMemoryIdent> VideoMemoryIdentKey::from_proto(
    const IpcSharedMemoryIdent& ident) {
    if (!ident.shared_memory_type) return std::unexpected(VIZ_ERR("shared_memory_type is empty"));
    const auto& member = *ident.shared_memory_type;
    if (member.index() == 0) {
        const auto& vidoz = std::get<0>(member).value;
        if (!vidoz.vidoz_shared_memory_type)
            return std::unexpected(VIZ_ERR("vidoz_shared_memory_type is empty"));
    } else {
        const auto& tencent = std::get<1>(member).value;
        if (!tencent.tencent_shared_memory_type)
            return std::unexpected(VIZ_ERR("index " + std::to_string(tencent.instance_index) +
                                           ", tencent_shared_memory_type is empty"));
    }
    return ident;
}

}  // namespace ipc_addon
