#include "vizuzaror_base/logging/base_log_builder.hpp"

#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "log_file_target.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/base_log.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace vizuzaror_base {

namespace {

// Set once this library's logger is installed and its set-up record written.
std::atomic<bool> HAS_INIT{false};

// Makes one thread of the library the one that installs the logger. Lock order: this lock is
// taken after no other lock and no other lock waits for it. No setting is resolved and no parser
// runs while it is held: the settings that the logger and its sinks read are resolved before it
// is taken. A thread that resolves a setting whose parser logs may so wait here, and the
// installing thread never waits for that thread. The set-up record is written under it, so that
// it comes first in the log file; its sinks read only settings resolved already.
std::mutex& processing_atomic() {
    static auto* const mutex = new std::mutex;
    return *mutex;
}

// Set on the thread that installs the logger, whose own records during the set-up are kept by
// the facade until the logger is in place.
thread_local bool t_installing = false;

std::string outcome_debug(const CrateResult<void>& outcome) {
    return outcome ? std::string("Ok(())") : "Err(" + outcome.error().compact() + ")";
}

// The settings that the logger and its sinks read, resolved on the calling thread in the order
// in which the set-up uses them.
void resolve_logger_settings() {
    (void)ContextSharedElementConsoleLogEnabled::once_cell_element_arc_default();
    (void)ContextSharedElementLogLevelFilter::once_cell_element_arc_default();
    (void)CrossedTimeString::elapsed_micro_sec();
    (void)ContextSharedMixture::get_work_root_directory();
    (void)ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default();
}

void install_logger() {
    BaseLog logger = BaseLogBuilder::console_object(BaseLogBuilder::default_logger());
    const LogLevelFilter level =
        ContextSharedElementLogLevelFilter::once_cell_element_arc_default()->m_log_level_filter;
    const MicroSecU128 micro_sec = CrossedTimeString::elapsed_micro_sec();
    LogFacade::set_max_level(level);

    CrateResult<void> outcome;
    if (auto installed = LogFacade::set_boxed_logger(std::make_unique<BaseLog>(std::move(logger)));
        !installed) {
        outcome = std::unexpected(
            VIZ_ERR("log facade set_boxed_logger failed: " + installed.error().debug_text(true)));
    }
    const std::string work_root =
        TraitBaseString3::s_p_3_and_create_dir(ContextSharedMixture::get_work_root_directory());
    VIZ_LOG_AT(LogLevel::Info, BaseLogBuilder::kTarget,
               "log build result: {}, level: {}, {}, micro sec(s): {} | test2",
               outcome_debug(outcome), log_level_debug_name(level), work_root, micro_sec);
}

}  // namespace

void BaseLogBuilder::check_log_init() {
    if (HAS_INIT.load(std::memory_order_acquire) || t_installing) return;
    t_installing = true;
    resolve_logger_settings();
    {
        std::lock_guard lock(processing_atomic());
        if (!HAS_INIT.load(std::memory_order_acquire)) {
            install_logger();
            HAS_INIT.store(true, std::memory_order_release);
        }
    }
    t_installing = false;
}

BaseLog BaseLogBuilder::default_logger() {
    return BaseLog::append_log_closure(
        BaseLog(), LogClosure::from_closure_sync(
                       std::make_shared<std::function<CrateResult<void>(std::string)>>(
                           &BaseLogBuilder::from_file_logging)));
}

BaseLog BaseLogBuilder::console_object(BaseLog logger) {
    if (!ContextSharedElementConsoleLogEnabled::once_cell_element_arc_default()
             ->m_console_log_enabled)
        return logger;
    return BaseLog::append_log_closure(
        std::move(logger), LogClosure::from_closure_sync(
                               std::make_shared<std::function<CrateResult<void>(std::string)>>(
                                   [](std::string text) -> CrateResult<void> {
                                       log_message_to_console(text);
                                       return {};
                                   })));
}

CrateResult<void> BaseLogBuilder::from_file_logging(std::string text) {
    detail::log_owned_message_to_file(std::move(text));
    return {};
}

void BaseLogBuilder::log_text_record(LogLevel level, std::string_view target, std::string_view file,
                                     std::uint32_t line, std::string_view message) {
    check_log_init();
    if (!log_level_passes(level, LogFacade::max_level())) return;
    LogFacade::log(LogRecord(level, target, file, line, "{}", fmt::make_format_args(message)));
}

}  // namespace vizuzaror_base
