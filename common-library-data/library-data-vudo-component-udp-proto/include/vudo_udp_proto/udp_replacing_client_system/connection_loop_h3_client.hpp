#pragma once
// The downloader's own HTTP/3 client: a pool of at most one QUIC connection per origin key, each
// driven by a task of its own. Copies share the pool. request_method_get queues a GET for the
// URL's connection (made and started on first use) and waits, without the pool's lock, for the
// stream's receiver; a connection that closed fails its requests at once, and leaves the pool at
// its task's next close check.

#include <string>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_response.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_connection.hpp"

namespace vudo_udp_proto {

// What a pool holds for one key (for diagnostics and tests).
struct ConnectionLoopH3PoolView {
    ConnectionH3Key m_key;
    vudo_web_client::QuicAddress m_local_address;
    bool m_closed = false;
};

class ConnectionLoopH3Client {
  public:
    static constexpr const char* kExampleUrlSettingKey = "udp-proto-example-url";
    static constexpr const char* kExampleUrlDefault =
        "https://cdn.example.com/packages/example-package.zip";

    // A handle to a new, empty pool.
    static ConnectionLoopH3Client default_client();

    vizuzaror_base::Task<vizuzaror_base::CrateResult<ConnectionH3Response>> request_method_get(
        std::string url) const;

    vizuzaror_base::Task<std::vector<ConnectionLoopH3PoolView>> pool_view() const;

    // The self-check: one GET of the "--udp-proto-example-url=" archive, read to its end; the
    // outcome is logged. Blocks the calling thread.
    static void example_replaced_download();

  private:
    explicit ConnectionLoopH3Client(SharedConnectionLoopH3Pool pool) : pool_(std::move(pool)) {}
    SharedConnectionLoopH3Pool pool_;
};

}  // namespace vudo_udp_proto
