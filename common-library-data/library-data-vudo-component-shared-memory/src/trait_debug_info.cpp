#include "vudo_shared_memory/trait_debug_info.hpp"

#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_shared_memory {

namespace {

std::string optional_text(const std::optional<std::string>& rendered, bool pretty) {
    if (!rendered) return "None";
    return vizuzaror_base::DebugTuple("Some", pretty).field_raw(*rendered).finish();
}

}  // namespace

std::string DebugStructMemoryNecessaryInfo::debug_text(bool pretty) const {
    std::optional<std::string> channel;
    if (m_video_ident_channel_info) channel = m_video_ident_channel_info->debug_text(pretty);
    return vizuzaror_base::DebugStruct("DebugStructMemoryNecessaryInfo", pretty)
        .field("m_channel_info", m_channel_info)
        .field_raw("m_memory_ident", optional_text(m_memory_ident, pretty))
        .field_raw("m_video_ident_channel_info", optional_text(channel, pretty))
        .finish();
}

std::string DebugResultReaderAllocEitherData::debug_text(bool pretty) const {
    switch (m_kind) {
        case Kind::DebugNewReaderNecessaryInfo:
            return vizuzaror_base::DebugTuple("DebugNewReaderNecessaryInfo", pretty)
                .field_raw(m_info->debug_text(pretty))
                .finish();
        case Kind::DebugAlreadyExistInfo:
            return vizuzaror_base::DebugTuple("DebugAlreadyExistInfo", pretty)
                .field_raw(m_info->debug_text(pretty))
                .finish();
        case Kind::DebugErrorMessage:
            break;
    }
    return vizuzaror_base::DebugTuple("DebugErrorMessage", pretty).field(m_error_message).finish();
}

DebugStructMemoryNecessaryInfo TraitDebugInfo::debug(const ProtoReaderNecessaryInfo& info) {
    DebugStructMemoryNecessaryInfo out;
    out.m_channel_info = vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
        std::span<const std::uint8_t>(info.channel_video_memory_binary_info));
    if (info.memory_video_ident.shared_memory_type_either_data)
        out.m_memory_ident = info.memory_video_ident.debug_render(false);
    if (auto channel =
            VideoIdentChannelInfo::from_channel_info(info.channel_video_memory_binary_info))
        out.m_video_ident_channel_info = *channel;
    return out;
}

DebugResultReaderAllocEitherData TraitDebugInfo::debug(const ReaderAllocEitherDataResult& result) {
    using Kind = DebugResultReaderAllocEitherData::Kind;
    DebugResultReaderAllocEitherData out{Kind::DebugErrorMessage, std::nullopt, ""};
    switch (result.index()) {
        case 0:
            out.m_kind = Kind::DebugNewReaderNecessaryInfo;
            out.m_info = debug(std::get<0>(result).value);
            break;
        case 1:
            out.m_kind = Kind::DebugAlreadyExistInfo;
            out.m_info = debug(std::get<1>(result).value);
            break;
        default:
            out.m_error_message = std::get<2>(result).value;
            break;
    }
    return out;
}

}  // namespace vudo_shared_memory

namespace vudo_shared_memory {

std::string CurrentChannelLayout::reader_info_debug(const ReaderInfo& info) {
    return TraitDebugInfo::debug(info).debug_text(true);
}

}  // namespace vudo_shared_memory
