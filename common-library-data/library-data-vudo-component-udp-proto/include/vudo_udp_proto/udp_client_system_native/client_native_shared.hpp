#pragma once
// The download client of one strategy, a tagged value (tag 2: TcpNativeClient, method 130), and
// the two steps every client shares: the attempt's entry and the stream writer's entry.

#include <cstdint>
#include <string>
#include <variant>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/download_notice_context.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/trait_context_extra_info.hpp"
#include "vudo_udp_proto/udp_client_system_native/tcp_native_client.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/trait_stream_response.hpp"

namespace vudo_udp_proto {

struct ClientNativeShared {
    static constexpr std::uint32_t kTcpNativeClientTag = 2;

    std::variant<TcpNativeClient> m_client;

    std::uint32_t tag() const { return kTcpNativeClientTag; }

    // One attempt: the held client's download_from_extra_info, behind one type.
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    download_from_extra_info_wrapper(ClientNativeShared client, std::string web_path,
                                     SharedExtraInfo extra_info, NotifyHandle notify);

    // The stream writer: the body of `response` into the file with the notice beside it; the
    // file on success.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    stream_aggregate(vizuzaror_base::OpenFile file, TraitStreamHeaderContentSize& size,
                     TraitStreamResponse& body, SharedExtraInfo extra_info, NotifyHandle notify);
};

}  // namespace vudo_udp_proto
