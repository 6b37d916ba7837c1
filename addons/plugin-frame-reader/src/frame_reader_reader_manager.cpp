#include "frame_reader/frame_reader_reader_manager.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vudo_shared_memory/trait_debug_info.hpp"

namespace frame_reader {

namespace {

std::string info_text(const ProtoReaderNecessaryInfo& info) {
    return vudo_shared_memory::TraitDebugInfo::debug(info).debug_text(true);
}

// Reader addresses come from one counter: a number never names two readers in one process, and
// every number stays exact as a JavaScript Number.
constexpr std::uint64_t kReaderAddressEnd = std::uint64_t{1} << 53;
std::atomic<std::uint64_t> g_next_reader_address{1};

}  // namespace

NodeReaderInstanceElement::NodeReaderInstanceElement(ProtoReaderNecessaryInfo info)
    : m_info(std::move(info)) {}

NodeReaderInstanceElement::~NodeReaderInstanceElement() {
    VIZ_LOG_TRACE("NodeReaderInstanceElement dropping: {}", info_text(m_info));
}

std::unique_ptr<NodeReaderInstanceElement> NodeReaderInstanceElement::from_node_necessary_info(
    const ProtoReaderNecessaryInfo& info) {
    VIZ_LOG_TRACE("NodeReaderInstanceElement create: {}", info_text(info));
    return std::make_unique<NodeReaderInstanceElement>(info);
}

NodeInstanceAutoDropper::NodeInstanceAutoDropper(std::uint64_t address, std::string create_time,
                                                 ProtoReaderNecessaryInfo info,
                                                 FrameReaderReaderInstanceWithData::Shared instance)
    : m_address(address),
      m_create_time(std::move(create_time)),
      m_info(std::move(info)),
      m_instance(std::move(instance)) {}

NodeInstanceAutoDropper::~NodeInstanceAutoDropper() {
    VIZ_LOG_INFO("ticket dropping: 0x{:X}, {}, create at: {}, ident: {}", m_address, m_address,
                 m_create_time, info_text(m_info));
}

vizuzaror_base::Task<CrateResult<std::shared_ptr<NodeInstanceAutoDropper>>>
NodeInstanceAutoDropper::from_reader_create_info(
    FrameReaderReaderInstanceWithData::Shared instance) {
    ProtoReaderNecessaryInfo info;
    {
        auto guard = co_await instance->read();
        info = guard->reader_info();
    }
    const std::uint64_t address = g_next_reader_address.fetch_add(1);
    if (address >= kReaderAddressEnd)
        co_return std::unexpected(VIZ_ERR("reader address exhausted: " + std::to_string(address)));
    std::string create_time = vizuzaror_base::CrossedTimeString::time_stamp_with_random_string();
    VIZ_LOG_INFO(
        "NodeInstanceAutoDropper create, address ticket: 0x:{:X}, {}, ident: {}, "
        "create_time: {}",
        address, address, info_text(info), create_time);
    co_return std::make_shared<NodeInstanceAutoDropper>(address, std::move(create_time),
                                                        std::move(info), std::move(instance));
}

FrameReaderReaderManager::~FrameReaderReaderManager() { reset(); }

void FrameReaderReaderManager::reset() {
    if (!m_render_view) return;  // moved from
    // Table by table, in the order the manager holds them.
    auto views = std::exchange(
        m_render_view, std::make_unique<vudo_shared_memory::VideoIdentMemoryManagerRenderView>());
    views.reset();
    auto channels = std::exchange(m_channels, {});
    channels.clear();
    auto tickets = std::exchange(m_tickets, {});
    tickets.clear();
}

std::size_t FrameReaderReaderManager::instance_count(const ProtoSharedMemoryIdent& ident) const {
    const auto found = m_channels.find(ident);
    return found == m_channels.end() ? 0 : found->second->m_instances.size();
}

void FrameReaderReaderManager::sweep_ident(const ProtoSharedMemoryIdent& ident) {
    std::vector<std::uint64_t> addresses;
    for (const auto& [address, ticket] : m_tickets)
        if (ticket->reader_info().memory_video_ident == ident) addresses.push_back(address);
    std::string listed;
    for (const std::uint64_t address : addresses)
        listed += fmt::format("{}0x{:X}", listed.empty() ? "" : ", ", address);
    VIZ_LOG_INFO("removing ident: {}, ticket set: {}", ident.debug_render(true), listed);
    for (const std::uint64_t address : addresses) m_tickets.erase(address);
}

vizuzaror_base::Task<CrateResult<FrameReaderReaderInstanceWithData::Shared>>
FrameReaderReaderManager::alloc_frame_reader_reader_limited(ProtoReaderNecessaryInfo info) {
    const ProtoSharedMemoryIdent& ident = info.memory_video_ident;
    auto found = m_channels.find(ident);
    if (found == m_channels.end())
        found = m_channels.emplace(ident, NodeReaderInstanceElement::from_node_necessary_info(info))
                    .first;
    if (!(found->second->m_info == info)) {
        sweep_ident(ident);
        found->second = NodeReaderInstanceElement::from_node_necessary_info(info);
    }
    auto& queue = found->second->m_instances;
    if (queue.size() >= kReaderInstanceLimit) {
        auto oldest = queue.front();
        queue.pop_front();
        queue.push_back(oldest);
        co_return oldest;
    }
    auto channel = m_render_view->alloc_or_get_memory_ident_reader(info);
    if (!channel) co_return std::unexpected(std::move(channel).error());
    auto instance = FrameReaderReaderInstanceWithData::from_reader(*std::move(channel), info);
    queue.push_back(instance);
    co_return instance;
}

vizuzaror_base::Task<CrateResult<std::uint64_t>> FrameReaderReaderManager::alloc_reader_address(
    ProtoReaderNecessaryInfo info) {
    auto instance = co_await alloc_frame_reader_reader_limited(std::move(info));
    if (!instance) co_return std::unexpected(std::move(instance).error());
    auto ticket = co_await NodeInstanceAutoDropper::from_reader_create_info(*std::move(instance));
    if (!ticket) co_return std::unexpected(std::move(ticket).error());
    const std::uint64_t address = (*ticket)->address();
    m_tickets.insert_or_assign(address, *std::move(ticket));
    co_return address;
}

CrateResult<std::shared_ptr<NodeInstanceAutoDropper>> FrameReaderReaderManager::find_ticket(
    std::uint64_t address) const {
    std::optional<std::shared_ptr<NodeInstanceAutoDropper>> ticket;
    if (const auto found = m_tickets.find(address); found != m_tickets.end())
        ticket = found->second;
    auto value = vizuzaror_base::value_unwrap_position(std::move(ticket));
    if (!value)
        return std::unexpected(
            CrateError::from_str(
                VIZ_POS_MSG(fmt::format("reader ticket not found: 0x{:X}", address)))
                .err_back(std::move(value).error()));
    return value;
}

vizuzaror_base::Task<CrateResult<std::string>> FrameReaderReaderManager::drop_reader(
    std::uint64_t address) {
    auto ticket = find_ticket(address);
    if (!ticket) co_return std::unexpected(std::move(ticket).error());
    m_tickets.erase(address);
    std::string removed;
    {
        auto instance = co_await (*ticket)->instance()->read();
        removed = info_text(instance->reader_info());
    }
    ticket->reset();
    co_return removed;
}

vizuzaror_base::Task<CrateResult<VideoDataMeta>> FrameReaderReaderManager::read_data_from_cache(
    std::uint64_t address, FrameSetter setter, std::string position) {
    auto ticket = find_ticket(address);
    if (!ticket) co_return std::unexpected(std::move(ticket).error());
    auto instance = co_await (*ticket)->instance()->write();
    auto meta = co_await instance->fetch_data_self(setter, std::move(position));
    co_return meta;
}

vizuzaror_base::Task<CrateResult<VideoDataMeta>> FrameReaderReaderManager::read_data_from_address(
    std::uint64_t address, FrameSetter setter, std::string position) const {
    auto ticket = find_ticket(address);
    if (!ticket) co_return std::unexpected(std::move(ticket).error());
    auto instance = co_await (*ticket)->instance()->read();
    auto meta = co_await instance->fetch_data_to(setter, std::move(position));
    co_return meta;
}

vizuzaror_base::Task<CrateResult<void>> FrameReaderReaderManager::log_all_readers() const {
    VIZ_LOG_INFO("[test_log_readers] total readers count: {}", m_tickets.size());
    std::size_t number = 0;
    for (const auto& [address, ticket] : m_tickets) {
        auto instance = co_await ticket->instance()->read();
        VIZ_LOG_INFO("[test_log_readers][{}] address: 0x{:X}, {}, info: {}", number++, address,
                     address, info_text(instance->reader_info()));
    }
    co_return CrateResult<void>();
}

std::shared_ptr<FrameReaderReaderMutexManager>
FrameReaderReaderMutexManager::once_cell_arc_default_self_sync() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<FrameReaderReaderMutexManager>(
        [] { return FrameReaderReaderMutexManager{}; });
}

}  // namespace frame_reader
