#pragma once
// What tells other code where a hub listens: the hub's dynamic port, an announcement channel that
// carries the bound port to waiting clients of the same process, and the port file that carries
// it to other processes ("server-port-info-<type>-<process id>.txt" in the log directory).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "crab_base/web_socket_client_service_meta.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/watch.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"
#include "vudo_proto_helpers/service_dynamic_port.hpp"

namespace vudo_proto_helpers {

using ListeningPortAnnouncement = std::optional<std::uint16_t>;

struct WebSocketPortBridgeRecord {
    // Only the hub's bind loop uses it.
    std::shared_ptr<std::atomic<std::uint64_t>> m_bind_cell;
    ServiceDynamicPort m_dynamic_port;
    std::shared_ptr<vizuzaror_base::WatchSender<ListeningPortAnnouncement>> m_port_sender;
    // Keeps the channel open for in-process clients.
    std::shared_ptr<vizuzaror_base::WatchReceiver<ListeningPortAnnouncement>> m_port_receiver;
};

// A shared handle: copies refer to one bridge.
class WebSocketPortBridge {
  public:
    static constexpr std::string_view kTarget =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "web_socket_port::web_socket_port_bridge";

    static WebSocketPortBridge from_port(std::uint16_t port);

    // The port the hub tries now.
    vizuzaror_base::Task<std::uint16_t> server_listening_port() const;
    // The bound port: announced to in-process waiters, added to the process's "service-process-id"
    // set under the client type, and written to the port file.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> set_save_service_listening_port(
        std::int32_t client_type, std::uint16_t port) const;
    // The announced port; waits, without a time limit, until there is one.
    vizuzaror_base::Task<std::uint16_t> get_service_listening_port() const;

    vizuzaror_base::AsyncRwLock<WebSocketPortBridgeRecord>& record() const { return *record_; }

    // The port-file path of a hub service.
    static std::string file_port_path(const crab_base::WebSocketClientServiceMeta& meta);
    // Writes the port of the hub of the client type in this process's "service-process-id" set.
    // The port goes to a temporary file that is then renamed over the port file, so a reader
    // sees the old number or the new one, never a half-written one.
    static vizuzaror_base::CrateResult<void> save_port_to_file(std::int32_t client_type,
                                                               std::uint16_t port);
    // Reads, once, the port of the hub of the client type in this process's "service-process-id"
    // set.
    static vizuzaror_base::CrateResult<std::uint16_t> read_port_from_file(std::int32_t client_type);
    // The port in a port file's text: an unsigned 16-bit decimal between white space.
    static vizuzaror_base::CrateResult<std::uint16_t> port_from_file_content(
        std::string_view content);

  private:
    explicit WebSocketPortBridge(
        std::shared_ptr<vizuzaror_base::AsyncRwLock<WebSocketPortBridgeRecord>> record)
        : record_(std::move(record)) {}
    std::shared_ptr<vizuzaror_base::AsyncRwLock<WebSocketPortBridgeRecord>> record_;
};

// The type-erased box of a bridge handle, which the address of a DynamicListeningPort points at.
struct ErasedPortBridgeBox {
    static constexpr std::string_view kFullTypeName =
        "alloc::boxed::Box<dyn core::any::Any + core::marker::Send + core::marker::Sync>";
    vizuzaror_base::PointerBox m_box;
};

// The typed handle under which a hub's bridge travels inside a ProtoServerInfo: boxed, the box
// boxed again, and the outer box's address carried as the DynamicListeningPort value. The client
// identity of the hubs is always ProtoClientInfo.
struct WebSocketPortBridgeArc {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "web_socket_port::web_socket_port_bridge::WebSocketPortBridgeArc<crate_vudo_component_"
        "google_proto::"
        "common::orrin_shared_vudo_component_google_proto::orrin_component_proto_google::web_"
        "socket::"
        "proto_client_info::ProtoClientInfo>";
    WebSocketPortBridge m_bridge;

    // The address to put in DynamicListeningPort; the boxes live as long as the process.
    static std::uint64_t into_dynamic_pointer(const WebSocketPortBridge& bridge);
    // The bridge behind such an address, or the "PointerBox::cast_box_raw_pointer_ref error, "
    // error for any number that into_dynamic_pointer of this library did not give: it is looked
    // up among the handed boxes, never read on trust.
    static vizuzaror_base::CrateResult<WebSocketPortBridge> from_dynamic_pointer(
        std::uint64_t address);
};

}  // namespace vudo_proto_helpers
