/*
 * Sends log records to a logger that can be installed once, and keeps the records that arrive
 * before it. Early records are copied into a list under a lock; installing the logger takes the
 * same lock and replays the list, so a record is either replayed or goes straight to the logger.
 * The level limit is a separate atomic and is applied to kept records at replay, not when they are
 * stored.
 */
#include "vizuzaror_base/logging/log_facade.hpp"

#include <mutex>
#include <optional>
#include <vector>

namespace vizuzaror_base {

namespace detail {
std::atomic<std::uint8_t> g_log_max_level{static_cast<std::uint8_t>(LogLevelFilter::Trace)};
}  // namespace detail

namespace {

// Installed once and never destroyed: records may arrive until the process ends.
std::atomic<const TraitLog*> g_logger{nullptr};

// A record that came before the logger, with its texts and message kept.
struct KeptRecord {
    LogLevel level;
    std::string target;
    std::optional<std::string> file;
    std::optional<std::uint32_t> line;
    std::string message;
};

struct KeptRecords {
    std::mutex lock;
    std::vector<KeptRecord> records;
};

// The object is never deleted, so a thread that logs during static destruction still finds a valid
// mutex and list.
KeptRecords& kept_records() {
    static auto* const kept = new KeptRecords;
    return *kept;
}

void log_kept(const TraitLog& logger, const KeptRecord& kept) {
    const std::optional<std::string_view> file =
        kept.file ? std::optional<std::string_view>(*kept.file) : std::nullopt;
    // The message was formatted when the record was kept, so it goes in as the argument of "{}";
    // braces in its text are not read as format fields.
    logger.log(LogRecord(kept.level, kept.target, file, kept.line, "{}",
                         fmt::make_format_args(kept.message)));
}

}  // namespace

void LogFacade::set_max_level(LogLevelFilter level) {
    detail::g_log_max_level.store(static_cast<std::uint8_t>(level), std::memory_order_relaxed);
}

std::expected<void, SetLoggerError> LogFacade::set_boxed_logger(std::unique_ptr<TraitLog> logger) {
    KeptRecords& kept = kept_records();
    std::lock_guard lock(kept.lock);
    const TraitLog* expected = nullptr;
    // When a logger is already installed, the unique_ptr still owns the rejected one and destroys
    // it on return; ownership is released only after the exchange succeeded.
    if (!g_logger.compare_exchange_strong(expected, logger.get(), std::memory_order_acq_rel))
        return std::unexpected(SetLoggerError{});
    const TraitLog* installed = logger.release();
    // The logger is already visible here, so records from other threads may reach it before the
    // older kept ones.
    for (const KeptRecord& record : kept.records)
        if (log_level_passes(record.level, max_level())) log_kept(*installed, record);
    kept.records.clear();
    kept.records.shrink_to_fit();
    return {};
}

const TraitLog* LogFacade::logger() { return g_logger.load(std::memory_order_acquire); }

void LogFacade::log(const LogRecord& record) {
    if (const TraitLog* installed = logger()) {
        installed->log(record);
        return;
    }
    KeptRecords& kept = kept_records();
    std::unique_lock lock(kept.lock);
    // The logger may have been installed while this thread waited for the lock.
    if (const TraitLog* installed = logger()) {
        // The lock is given up first, so a slow logger does not hold back other threads.
        lock.unlock();
        installed->log(record);
        return;
    }
    const auto file = record.file();
    kept.records.push_back(KeptRecord{record.level(), std::string(record.target()),
                                      file ? std::optional<std::string>(*file) : std::nullopt,
                                      record.line(), record.message()});
}

}  // namespace vizuzaror_base
