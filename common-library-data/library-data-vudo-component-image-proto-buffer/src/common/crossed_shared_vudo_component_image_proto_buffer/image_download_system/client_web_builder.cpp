// The shared client's slot: built on first use under the write side of an asynchronous
// read-write lock and rebuilt there once older than a minute.

#include "vudo_image_proto_buffer/client_web_builder.hpp"

#include <chrono>
#include <optional>

#include "crab_base/compiled_info.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace vudo_image_proto_buffer {

namespace {

struct BuiltClient {
    vizuzaror_base::CrateResult<WebTcpClient> client;
    std::chrono::steady_clock::time_point built_at;
};

vizuzaror_base::AsyncRwLock<std::optional<BuiltClient>>& client_slot() {
    static auto* slot = new vizuzaror_base::AsyncRwLock<std::optional<BuiltClient>>();
    return *slot;
}

}  // namespace

vizuzaror_base::Task<vizuzaror_base::CrateResult<WebTcpClient>> ClientWebBuilder::get_tcp_client() {
    auto guard = co_await client_slot().write();
    const auto now = std::chrono::steady_clock::now();
    if (!*guard || now - (*guard)->built_at > std::chrono::microseconds(kRebuildAfterMicroSec))
        guard->emplace(BuiltClient{make_default(), now});
    co_return (*guard)->client;
}

vizuzaror_base::CrateResult<WebTcpClient> ClientWebBuilder::make_default() {
    auto built = WebTcpClient::build(client_extra_agent() + " at client tcp, " + client_agent());
    if (!built)
        return std::unexpected(
            std::move(built.error()).str_back(VIZ_POS_MSG("native build error")));
    return built;
}

std::string ClientWebBuilder::client_agent() {
    return std::string(VIRAV_TARGET_TRIPLE) + ", " +
           crab_base::CompiledInfo::make_default().m_compiled_time_stamp;
}

std::string ClientWebBuilder::client_extra_agent() {
    static const std::string extra = [] {
        auto set = vizuzaror_base::ProgramInput::filter_from_input_prefix("user-agent");
        if (set) return *set + ", ";
        VIZ_LOG_WARN("{}, using default", set.error().compact());
        return std::string();
    }();
    return extra;
}

}  // namespace vudo_image_proto_buffer
