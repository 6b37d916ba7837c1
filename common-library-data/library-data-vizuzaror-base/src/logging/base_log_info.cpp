#include "vizuzaror_base/logging/base_log_info.hpp"

#include <fmt/format.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <limits>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/path_slot_cache.hpp"
#include "vizuzaror_base/files/kept_thread_name.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/log_record_text.hpp"
#include "vizuzaror_base/logging/logger_ident.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"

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

// Appends "-" and the calling thread's name: "main" for the process's first thread, the full
// name kept for it when it was started, else the name the system gives it; nothing for a thread
// never named.
void append_thread_name(std::string& text, const ThreadIds& ids) {
    if (ids.main_thread) {
        text += "-main";
        return;
    }
    if (const std::string_view kept = kept_current_thread_name(); !kept.empty()) {
        text += '-';
        text += kept;
        return;
    }
    char name[17] = {};
    if (::prctl(PR_GET_NAME, name) != 0 || name[0] == '\0') return;
    if (name == image_names().unnamed_thread) return;
    text += '-';
    text += name;
}

// The process text of the calling thread, made again for every record (a thread may be renamed)
// in a buffer the thread keeps.
const std::string& current_proc_text() {
    const ImageNames& names = image_names();
    const ThreadIds& ids = thread_ids();
    thread_local std::string text;
    text.clear();
    text += ids.pid;
    append_thread_name(text, ids);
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

// The microsecond text of the current second at the framework's offset, made once per second
// and thread; each record writes its own six microsecond digits into it.
struct SecondText {
    std::int64_t second = std::numeric_limits<std::int64_t>::min();
    std::string text;
    std::size_t micro_at = std::string::npos;
};

// The current time text, in a buffer the thread keeps until its next record.
const std::string& current_time_text() {
    const std::int64_t unix_nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
    const std::int64_t second = unix_nanos / 1'000'000'000 - (unix_nanos % 1'000'000'000 < 0);
    auto micro = static_cast<unsigned>((unix_nanos - second * 1'000'000'000) / 1000);
    thread_local SecondText cached;
    if (cached.second != second) {
        thread_local std::string failed;
        const auto value = DateTimeValue::from_unix_nanos(second * 1'000'000'000,
                                                          CrossedTimeString::kLocalOffsetSeconds);
        if (!value) return failed = S::s_p_0_drop_white(value.error().compact());
        const auto text = value->to_time_string_ltc_micro_offset();
        if (!text) return failed = S::s_p_0_drop_white(text.error().compact());
        cached.second = second;
        cached.text = S::s_p_0_drop_white(*text);
        // The six digits after the seconds' point; the text of a whole second holds "000000".
        cached.micro_at = cached.text.find(".000000");
    }
    if (cached.micro_at != std::string::npos) {
        char* digits = cached.text.data() + cached.micro_at + 1;
        for (int i = 5; i >= 0; --i, micro /= 10) digits[i] = static_cast<char>('0' + micro % 10);
    }
    return cached.text;
}

bool is_outside_file(std::string_view file) {
    bool outside = false;
    for (std::string_view marker : BaseLogInfo::kOutsideMarkers)
        outside = outside || contains(file, marker);
    return outside;
}

bool is_noisy_warn_file(std::string_view file) {
    for (std::string_view name : BaseLogInfo::kNoisyWarnFiles)
        for (std::string_view extension : BaseLogInfo::kSourceExtensions)
            if (contains(file, std::string(name) + std::string(extension))) return true;
    return false;
}

bool dropped_at(LogLevel level, bool outside, bool noisy_warn) {
    if (!outside) return false;
    switch (level) {
        case LogLevel::Error:
            return false;
        case LogLevel::Warn:
            return noisy_warn;
        default:
            return true;
    }
}

// What a record takes from its source file, worked out once per file and thread.
struct RecordFileFacts {
    std::string short_path;
    bool outside = false;
    bool noisy_warn = false;
};

RecordFileFacts record_file_facts_of(std::string_view file) {
    RecordFileFacts facts;
    facts.short_path = short_file_path(file);
    facts.outside = is_outside_file(file);
    facts.noisy_warn = facts.outside && is_noisy_warn_file(file);
    return facts;
}

}  // namespace

bool BaseLogInfo::outside_record_dropped(LogLevel level, std::string_view file) {
    const bool outside = is_outside_file(file);
    return dropped_at(level, outside, outside && is_noisy_warn_file(file));
}

namespace {

// The texts of a record that passed the outside filter, its four counters stepped. The texts
// are the thread's buffers, good until its next record.
struct RecordTexts {
    LoggerIdentValues ident;
    std::string_view time;
    std::string_view position;
    std::string_view proc;
    std::string_view rank;

    LogRecordFields fields() const { return {ident, time, position, proc, rank}; }
};

std::optional<RecordTexts> record_texts(const LogRecord& record) {
    RecordTexts texts;
    LoggerIdent::advance_ident(texts.ident);
    const std::string_view file = record.file().value_or(std::string_view());
    thread_local PathSlotCache<RecordFileFacts> file_facts;
    const RecordFileFacts& facts = file_facts.get(file, record_file_facts_of);
    if (dropped_at(record.level(), facts.outside, facts.noisy_warn)) return std::nullopt;
    texts.time = current_time_text();
    // The position text of the record's file and line.
    thread_local std::string position;
    position.assign(facts.short_path);
    position += ':';
    const fmt::format_int line(record.line().value_or(0));
    position.append(line.data(), line.size());
    texts.position = position;
    texts.proc = current_proc_text();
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
    return LogRecordText::record_text(texts->fields(), record);
}

std::string BaseLogInfo::proc_string() { return current_proc_text(); }

std::string BaseLogInfo::log_time_now() { return current_time_text(); }

}  // namespace vizuzaror_base
