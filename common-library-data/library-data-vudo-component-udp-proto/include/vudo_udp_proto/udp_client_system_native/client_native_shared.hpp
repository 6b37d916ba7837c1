#pragma once
// The download client of one strategy, a tagged value (tag 0: UdpNativeClient, method 110; tag 1:
// UdpReplacedNativeClient, method 120; tag 2: TcpNativeClient, method 130), and the steps every
// client shares: the attempt's entry, the header phase's time limit and the stream writer's entry.

#include <cstdint>
#include <string>
#include <variant>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/download_notice_context.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/trait_context_extra_info.hpp"
#include "vudo_udp_proto/udp_client_system_native/tcp_native_client.hpp"
#include "vudo_udp_proto/udp_client_system_native/udp_native_client.hpp"
#include "vudo_udp_proto/udp_client_system_native/udp_replaced_native_client.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/trait_stream_response.hpp"

namespace vudo_udp_proto {

struct ClientNativeShared {
    // The alternatives in tag order.
    std::variant<UdpNativeClient, UdpReplacedNativeClient, TcpNativeClient> m_client;

    std::uint32_t tag() const { return static_cast<std::uint32_t>(m_client.index()); }

    // One attempt: the held client's download_from_extra_info, behind one type.
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    download_from_extra_info_wrapper(ClientNativeShared client, std::string web_path,
                                     SharedExtraInfo extra_info, NotifyHandle notify);

    // The header phase within the record's header_time_out_micro_sec (the time-out error of
    // CrossedAsyncSleep::time_out past it).
    template <class T>
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> header_within_time_out(
        SharedExtraInfo extra_info, vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> phase) {
        vizuzaror_base::CrateResult<std::uint64_t> limit;
        {
            auto record = co_await extra_info->read();
            limit = co_await (*record)->header_time_out_micro_sec();
        }
        if (!limit) co_return std::unexpected(std::move(limit.error()));
        auto timed = vizuzaror_future_running::CrossedAsyncSleep::time_out(
            std::move(phase), vizuzaror_future_running::CrossedDuration::from_micros(*limit));
        co_return co_await std::move(timed);
    }

    // The stream writer: the body of `response` into the file with the notice beside it; the
    // file on success.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<vizuzaror_base::OpenFile>>
    stream_aggregate(vizuzaror_base::OpenFile file, TraitStreamHeaderContentSize& size,
                     TraitStreamResponse& body, SharedExtraInfo extra_info, NotifyHandle notify);
};

}  // namespace vudo_udp_proto
