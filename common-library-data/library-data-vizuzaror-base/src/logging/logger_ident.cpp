#include "vizuzaror_base/logging/logger_ident.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "vizuzaror_base/registry/framework_elements.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"

namespace vizuzaror_base {

namespace {

std::atomic<std::uint64_t> ONCE_CELL_PLUGIN_LOGGER_IDENT{0};
std::atomic<std::uint64_t> ONCE_CELL_PLUGIN_VISIBLE_LOGGER_IDENT{0};

// The two global counters of one registry. Registry elements are never released, so the
// addresses stay valid; they are looked up again only when the library starts to use another
// registry (once, at the hand-over of the host's registry).
struct GlobalIdentCells {
    const GlobalRefUnion* registry;
    GlobalLoggerIdent* ident;
    GlobalVisibleLoggerIdent* visible_ident;
};

std::atomic<const GlobalIdentCells*> g_cells{nullptr};

const GlobalIdentCells& lookup_cells(const GlobalRefUnion* registry) {
    static auto* const lookup_lock = new std::mutex;
    std::lock_guard lock(*lookup_lock);
    const GlobalIdentCells* cells = g_cells.load(std::memory_order_acquire);
    if (cells && cells->registry == registry) return *cells;
    auto ident = GlobalLoggerIdent::once_cell_global_logger_ident();
    auto visible = GlobalVisibleLoggerIdent::once_cell_global_visible_logger_ident();
    // Kept for the life of the library, like the registry elements it points to: a reader may
    // still hold the cells of the registry used before a hand-over, so none is ever freed.
    static auto* const kept = new std::vector<std::unique_ptr<const GlobalIdentCells>>;
    cells = kept->emplace_back(new GlobalIdentCells{registry, ident.get(), visible.get()}).get();
    g_cells.store(cells, std::memory_order_release);
    return *cells;
}

const GlobalIdentCells& global_cells() {
    const GlobalRefUnion* registry = GlobalRefUnion::load_pointer();
    const GlobalIdentCells* cells = g_cells.load(std::memory_order_acquire);
    if (cells && cells->registry == registry) return *cells;
    return lookup_cells(registry);
}

}  // namespace

void LoggerIdent::advance_ident(LoggerIdentValues& values) {
    values.global_ident =
        global_cells().ident->m_global_ident.fetch_add(1, std::memory_order_relaxed);
    values.plugin_ident = ONCE_CELL_PLUGIN_LOGGER_IDENT.fetch_add(1, std::memory_order_relaxed);
}

void LoggerIdent::advance_visible_ident(LoggerIdentValues& values) {
    values.global_visible_ident = global_cells().visible_ident->m_global_visible_ident.fetch_add(
        1, std::memory_order_relaxed);
    values.plugin_visible_ident =
        ONCE_CELL_PLUGIN_VISIBLE_LOGGER_IDENT.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace vizuzaror_base
