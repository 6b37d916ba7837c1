// The shared client's slot: built on first use under the write side of an asynchronous
// read-write lock and rebuilt there once older than a minute.

#include "vudo_image_proto_buffer/client_web_builder.hpp"

#include <chrono>
#include <optional>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_web_client/client_web_builder.hpp"

namespace vudo_image_proto_buffer {

namespace {

// Keeps one HTTP client per process together with the time it was built, and hands out copies.
// Each request takes the write lock, even when it only reads, so two callers cannot rebuild at the
// same time.
struct BuiltClient {
    vizuzaror_base::CrateResult<WebTcpClient> client;
    std::chrono::steady_clock::time_point built_at;
};

vizuzaror_base::AsyncRwLock<std::optional<BuiltClient>>& client_slot() {
    // Allocated once and never deleted, so the slot stays usable while static objects are
    // destroyed at exit.
    static auto* slot = new vizuzaror_base::AsyncRwLock<std::optional<BuiltClient>>();
    return *slot;
}

}  // namespace

vizuzaror_base::Task<vizuzaror_base::CrateResult<WebTcpClient>> ClientWebBuilder::get_tcp_client() {
    auto guard = co_await client_slot().write();
    const auto now = std::chrono::steady_clock::now();
    // The age counts from the build, not from the last use: at exactly 60 seconds the client is
    // kept, a moment later it is replaced. Copies handed out earlier hold their own share handle
    // and keep working.
    if (!*guard || now - (*guard)->built_at > std::chrono::microseconds(kRebuildAfterMicroSec))
        guard->emplace(BuiltClient{make_default(), now});
    co_return (*guard)->client;
}

vizuzaror_base::CrateResult<WebTcpClient> ClientWebBuilder::make_default() {
    auto built =
        WebTcpClient::build(vudo_web_client::ClientWebBuilder::client_extra_agent() +
                            " at client tcp, " + vudo_web_client::ClientWebBuilder::client_agent());
    if (!built)
        return std::unexpected(
            std::move(built.error()).str_back(VIZ_POS_MSG("native build error")));
    return built;
}

}  // namespace vudo_image_proto_buffer
