#include "vizuzaror_base/logging/base_log_info.hpp"

#include <fmt/format.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <limits>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/kept_thread_name.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/log_record_text.hpp"
#include "vizuzaror_base/logging/logger_ident.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/crossed_time_string.hpp"

namespace vizuzaror_base {

namespace {

using S = BaseString0Method;

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The file names of the executable and, inside a shared library of another name, the library:
// fixed for the life of the library, so found once.
struct ImageNames {
    std::string exe;
    std::optional<std::string> library;
    // The name the kernel gives a thread that was never named: the executable's, cut to 15 bytes.
    std::string unnamed_thread;
};

const ImageNames& image_names() {
    static const ImageNames* const names = [] {
        auto* made = new ImageNames;
        made->exe = S::s_p_2_last_name(ConstValueDirectory::get_current_exec_path());
        if (auto library = ConstValueDirectory::get_current_library_path()) {
            std::string name = S::s_p_2_last_name(*library);
            if (S::s_p_0_drop_white(name) != S::s_p_0_drop_white(made->exe))
                made->library = std::move(name);
        }
        made->unnamed_thread = made->exe.substr(0, 15);
        return made;
    }();
    return *names;
}

// Counts the forks of the process, so that a child does not show its parent's ids.
std::atomic<std::uint64_t> g_fork_generation{0};

// The calling thread's process and thread ids in decimal, read once per thread and process.
struct ThreadIds {
    std::uint64_t fork_generation = ~std::uint64_t(0);
    std::string pid;
    std::string tid;
    bool main_thread = false;
};

const ThreadIds& thread_ids() {
    static const bool registered = [] {
        ::pthread_atfork(nullptr, nullptr, [] { g_fork_generation.fetch_add(1); });
        return true;
    }();
    (void)registered;
    thread_local ThreadIds ids;
    const std::uint64_t generation = g_fork_generation.load(std::memory_order_relaxed);
    if (ids.fork_generation != generation) {
        ids.fork_generation = generation;
        const std::uint32_t pid = CrossedProcess::process_id();
        const auto tid = static_cast<std::uint64_t>(::gettid());
        ids.pid = std::to_string(pid);
        ids.tid = std::to_string(tid);
        ids.main_thread = tid == pid;
    }
    return ids;
}

// The calling thread's name: "main" for the process's first thread, the full name kept for it
// when it was started, else the name the system gives it, nothing for a thread never named.
std::optional<std::string> current_thread_name(const ThreadIds& ids) {
    if (ids.main_thread) return std::string("main");
    if (const std::string_view kept = kept_current_thread_name(); !kept.empty())
        return std::string(kept);
    char name[17] = {};
    if (::prctl(PR_GET_NAME, name) != 0 || name[0] == '\0') return std::nullopt;
    if (name == image_names().unnamed_thread) return std::nullopt;
    return std::string(name);
}

// The microsecond text of the current second at the framework's offset, made once per second
// and thread; a record fills in its own six microsecond digits.
struct SecondText {
    std::int64_t second = std::numeric_limits<std::int64_t>::min();
    std::string text;
    std::size_t micro_at = std::string::npos;
};

}  // namespace

bool BaseLogInfo::outside_record_dropped(LogLevel level, std::string_view file) {
    bool outside = false;
    for (std::string_view marker : kOutsideMarkers) outside = outside || contains(file, marker);
    if (!outside) return false;
    switch (level) {
        case LogLevel::Error:
            return false;
        case LogLevel::Warn:
            for (std::string_view name : kNoisyWarnFiles)
                for (std::string_view extension : kSourceExtensions)
                    if (contains(file, std::string(name) + std::string(extension))) return true;
            return false;
        default:
            return true;
    }
}

namespace {

// The texts of a record that passed the outside filter, its four counters stepped.
struct RecordTexts {
    LoggerIdentValues ident;
    std::string time;
    std::string position;
    std::string proc;
    std::string_view rank;

    LogRecordFields fields() const { return {ident, time, position, proc, rank}; }
};

std::optional<RecordTexts> record_texts(const LogRecord& record) {
    RecordTexts texts;
    LoggerIdent::advance_ident(texts.ident);
    const std::string_view file = record.file().value_or(std::string_view());
    if (BaseLogInfo::outside_record_dropped(record.level(), file)) return std::nullopt;
    texts.time = BaseLogInfo::log_time_now();
    // The position text of the record's file and line.
    const std::string& short_path = cached_short_file_path(file);
    texts.position.reserve(short_path.size() + 11);
    texts.position += short_path;
    texts.position += ':';
    const fmt::format_int line(record.line().value_or(0));
    texts.position.append(line.data(), line.size());
    texts.proc = BaseLogInfo::proc_string();
    texts.rank = log_level_name(record.level());
    LoggerIdent::advance_visible_ident(texts.ident);
    return texts;
}

}  // namespace

std::optional<std::string> BaseLogInfo::pretty_json_from_log_record(const LogRecord& record) {
    const std::optional<RecordTexts> texts = record_texts(record);
    if (!texts) return std::nullopt;
    std::string head;
    LogRecordText::append_head(head, texts->fields());
    return head;
}

std::optional<std::string> BaseLogInfo::log_record_text(const LogRecord& record) {
    const std::optional<RecordTexts> texts = record_texts(record);
    if (!texts) return std::nullopt;
    return LogRecordText::record_text(texts->fields(), record.message());
}

std::string BaseLogInfo::proc_string() {
    const ImageNames& names = image_names();
    const ThreadIds& ids = thread_ids();
    std::string text = ids.pid;
    if (auto name = current_thread_name(ids)) {
        text += '-';
        text += *name;
    }
    text += '-';
    text += ids.tid;
    text += '-';
    text += names.exe;
    if (names.library) {
        text += '-';
        text += *names.library;
    }
    return text;
}

std::string BaseLogInfo::log_time_now() {
    const std::int64_t unix_nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
    const std::int64_t second = unix_nanos / 1'000'000'000 - (unix_nanos % 1'000'000'000 < 0);
    const auto micro = static_cast<unsigned>((unix_nanos - second * 1'000'000'000) / 1000);
    thread_local SecondText cached;
    if (cached.second != second) {
        const auto value = DateTimeValue::from_unix_nanos(second * 1'000'000'000,
                                                          CrossedTimeString::kLocalOffsetSeconds);
        if (!value) return S::s_p_0_drop_white(value.error().compact());
        const auto text = value->to_time_string_ltc_micro_offset();
        if (!text) return S::s_p_0_drop_white(text.error().compact());
        cached.second = second;
        cached.text = S::s_p_0_drop_white(*text);
        // The six digits after the seconds' point; the text of a whole second holds "000000".
        cached.micro_at = cached.text.find(".000000");
    }
    std::string text = cached.text;
    if (cached.micro_at != std::string::npos) {
        char digits[6];
        fmt::format_to_n(digits, sizeof digits, "{:06}", micro);
        text.replace(cached.micro_at + 1, sizeof digits, digits, sizeof digits);
    }
    return text;
}

}  // namespace vizuzaror_base
