#pragma once
// Readable views of reader information and allocation results for the logs: the channel bytes
// as hexadecimal, the identifier's source and the bytes read as the side-channel descriptor.

#include <optional>
#include <string>

#include "proto_google_orrin/business/shared_memory_proto/shared_memory_alloc_result.msg.hpp"
#include "vudo_shared_memory/shared_memory_layout.hpp"

namespace vudo_shared_memory {

using ReaderAllocEitherDataResult = ::vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::ReaderAllocEitherDataResult;

struct DebugStructMemoryNecessaryInfo {
    std::string m_channel_info;
    // The identifier's debug text when it names a source.
    std::optional<std::string> m_memory_ident;
    // Nothing when the bytes are fewer than the descriptor.
    std::optional<VideoIdentChannelInfo> m_video_ident_channel_info;

    std::string debug_text(bool pretty) const;
};

struct DebugResultReaderAllocEitherData {
    enum class Kind { DebugNewReaderNecessaryInfo, DebugAlreadyExistInfo, DebugErrorMessage };
    Kind m_kind;
    std::optional<DebugStructMemoryNecessaryInfo> m_info;
    std::string m_error_message;

    std::string debug_text(bool pretty) const;
};

struct TraitDebugInfo {
    static DebugStructMemoryNecessaryInfo debug(const ProtoReaderNecessaryInfo& info);
    static DebugResultReaderAllocEitherData debug(const ReaderAllocEitherDataResult& result);
};

}  // namespace vudo_shared_memory
