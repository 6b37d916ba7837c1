#include "vudo_proto_helpers/web_socket_port_bridge.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <mutex>
#include <vector>

#include "crab_base/context_web_socket_service_process_id.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/crate_random.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/live_handle_table.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vudo_proto_helpers {

using crab_base::ContextSharedElementWebSocketServiceProcessIdConfig;
using crab_base::WebSocketClientServiceMeta;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

WebSocketPortBridge WebSocketPortBridge::from_port(std::uint16_t port) {
    auto [sender, receiver] =
        vizuzaror_base::watch_channel<ListeningPortAnnouncement>(std::nullopt);
    WebSocketPortBridgeRecord record{
        std::make_shared<std::atomic<std::uint64_t>>(0), ServiceDynamicPort::from_port_number(port),
        std::make_shared<vizuzaror_base::WatchSender<ListeningPortAnnouncement>>(std::move(sender)),
        std::make_shared<vizuzaror_base::WatchReceiver<ListeningPortAnnouncement>>(receiver)};
    return WebSocketPortBridge(
        std::make_shared<vizuzaror_base::AsyncRwLock<WebSocketPortBridgeRecord>>(
            std::move(record)));
}

Task<std::uint16_t> WebSocketPortBridge::server_listening_port() const {
    const auto record = record_;
    auto guard = co_await record->read();
    const ServiceDynamicPort port = guard->m_dynamic_port;
    co_return co_await port.listening_port();
}

Task<CrateResult<void>> WebSocketPortBridge::set_save_service_listening_port(
    std::int32_t client_type, std::uint16_t port) const {
    const auto record = record_;
    {
        auto guard = co_await record->read();
        guard->m_port_sender->send(port);
    }
    co_await ContextSharedElementWebSocketServiceProcessIdConfig::save_meta(
        WebSocketClientServiceMeta{client_type, vizuzaror_base::CrossedProcess::process_id()});
    co_return save_port_to_file(client_type, port);
}

Task<std::uint16_t> WebSocketPortBridge::get_service_listening_port() const {
    const auto record = record_;
    std::shared_ptr<vizuzaror_base::WatchSender<ListeningPortAnnouncement>> sender;
    {
        auto guard = co_await record->read();
        sender = guard->m_port_sender;
    }
    // A receiver of its own, so that concurrent waiters do not take each other's changes; the
    // sender lives in the bridge that this task holds, so every wait ends with a change.
    auto receiver = sender->subscribe();
    for (;;) {
        if (const ListeningPortAnnouncement port = receiver.borrow_and_update()) co_return *port;
        co_await receiver.changed();
    }
}

std::string WebSocketPortBridge::file_port_path(const WebSocketClientServiceMeta& meta) {
    // The console form "type:process id" with its colon as "-". The general file-name cleaner is
    // not used: it drops a leading sign, which would give the hubs of types -100 and 100 one file.
    const auto [type, process_id] = meta.to_pair_string();
    const std::string name = "server-port-info-" + type + "-" + process_id + ".txt";
    return vizuzaror_base::BaseString0Method::s_p_1_push_path(
        vizuzaror_base::ConstValueDirectory::get_log_directory_path(), name);
}

CrateResult<void> WebSocketPortBridge::save_port_to_file(std::int32_t client_type,
                                                         std::uint16_t port) {
    auto meta =
        ContextSharedElementWebSocketServiceProcessIdConfig::meta_from_type_sync(client_type);
    if (!meta) return std::unexpected(std::move(meta.error()));
    const std::string path = file_port_path(*meta);
    VIZ_LOG_AT(vizuzaror_base::LogLevel::Info, kTarget, "port file save to: {}", path);
    // A name no other writer uses at the same time, in the port file's own directory.
    const std::string temporary =
        fmt::format("{}.{}-{:X}.tmp", path, vizuzaror_base::CrossedProcess::process_id(),
                    static_cast<std::uint64_t>(vizuzaror_base::CrateRandom::random_f64() * 0x1p53));
    if (auto written = vizuzaror_base::FileSystem::new_file_result(temporary, std::to_string(port));
        !written)
        return written;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        (void)vizuzaror_base::FileSystem::remove_file(temporary);
        return std::unexpected(VIZ_ERR(
            "port file rename error: " +
            vizuzaror_base::IoError::from_raw_os_error(code).debug_text(true) + ": " + path));
    }
    return {};
}

CrateResult<std::uint16_t> WebSocketPortBridge::port_from_file_content(std::string_view content) {
    const std::string_view trimmed = vizuzaror_base::trim_white_space(content);
    std::uint16_t port = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto parsed = std::from_chars(trimmed.data(), end, port);
    std::string fault;
    if (trimmed.empty()) {
        fault = "cannot parse integer from empty string";
    } else if (parsed.ec == std::errc::result_out_of_range) {
        fault = "number too large to fit in target type";
    } else if (parsed.ec != std::errc() || parsed.ptr != end) {
        fault = "invalid digit found in string";
    }
    if (fault.empty()) return port;
    return std::unexpected(
        VIZ_ERR("port file read error: " + fault + ", content: " + std::string(trimmed)));
}

CrateResult<std::uint16_t> WebSocketPortBridge::read_port_from_file(std::int32_t client_type) {
    auto meta =
        ContextSharedElementWebSocketServiceProcessIdConfig::meta_from_type_sync(client_type);
    if (!meta) return std::unexpected(std::move(meta.error()));
    auto content = vizuzaror_base::FileSystem::from_file_result(file_port_path(*meta));
    if (!content) return std::unexpected(std::move(content.error()));
    return port_from_file_content(*content);
}

namespace {

// The boxes handed out as addresses: they live for the rest of the process, since an address
// may be read at any later time, and only their addresses are looked up behind.
struct HandedBoxes {
    std::mutex guard;
    std::vector<vizuzaror_base::PointerBox> kept;
    vizuzaror_base::LiveHandleTable live;
};

HandedBoxes& handed_boxes() {
    static auto* const boxes = new HandedBoxes;
    return *boxes;
}

}  // namespace

std::uint64_t WebSocketPortBridgeArc::into_dynamic_pointer(const WebSocketPortBridge& bridge) {
    ErasedPortBridgeBox inner{
        vizuzaror_base::PointerBox::from_value(WebSocketPortBridgeArc{bridge})};
    auto outer = vizuzaror_base::PointerBox::from_value(std::move(inner));
    const std::uint64_t address = outer.address();
    HandedBoxes& boxes = handed_boxes();
    const std::lock_guard lock(boxes.guard);
    boxes.kept.push_back(std::move(outer));
    boxes.live.insert(address);
    return address;
}

CrateResult<WebSocketPortBridge> WebSocketPortBridgeArc::from_dynamic_pointer(
    std::uint64_t address) {
    // Any other number is no box of ours: it is refused as a wrong handle, not read.
    if (!handed_boxes().live.contains(address)) {
        return std::unexpected(VIZ_ERR("PointerBox::cast_box_raw_pointer_ref error, " +
                                       vizuzaror_base::full_type_name<ErasedPortBridgeBox>()));
    }
    auto outer = vizuzaror_base::PointerBox::cast_box_raw_pointer_ref<ErasedPortBridgeBox>(address);
    if (!outer) return std::unexpected(std::move(outer.error()));
    auto arc = vizuzaror_base::PointerBox::cast_box_raw_pointer_ref<WebSocketPortBridgeArc>(
        outer->get().m_box.address());
    if (!arc) return std::unexpected(std::move(arc.error()));
    return arc->get().m_bridge;
}

}  // namespace vudo_proto_helpers
