/*
 * Formats log records on the calling thread and hands them through a bounded queue to one detached
 * thread, which appends them to a file. The first record fixes the file from the settings, starts
 * that thread and registers a drain at exit, so path and form have to be set before anything is
 * logged. Two counters, of records queued and records dealt with, let a drain wait for what was
 * logged before it. The shared objects are allocated once and never freed, since threads may still
 * log while the process exits.
 */
#include "tool_base/logger.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "dispatch_lite/dispatch.h"
#include "tool_base/main_loop.hpp"

namespace tool_base {
namespace {

constexpr std::size_t kMostWaiting = 65536;  // records; a logging thread waits beyond
// A fixed offset, so the TZ setting of the machine does not change the times in the log.
constexpr auto kLocalOffset = std::chrono::hours(8);

// Read once, at the first record; a later change is stored but no longer moves the log.
struct Settings {
    std::mutex lock;
    std::string path = ".";
    Logger::FileForm form = Logger::FileForm::DirectoryWithThroughLog;
};

Settings& settings() {
    static auto* made = new Settings();
    return *made;
}

// The records between the logging threads and the writer thread.
struct Writer {
    // Guards every other member; the writer thread gives it up while it opens the file and while
    // it writes.
    std::mutex lock;
    // Three conditions on one lock: this one wakes the writer, the next wakes logging threads held
    // up by a full queue, and the third wakes drains.
    std::condition_variable work;
    std::condition_variable room;
    std::condition_variable written_changed;
    std::deque<std::string> waiting;
    // With made at 7 and written at 5, two records are still queued or being written.
    std::uint64_t made = 0;
    std::uint64_t written = 0;
    std::string file;  // fixed at the first record
    bool started = false;

    // Takes the whole queue as one batch under the lock and writes it without the lock, so logging
    // threads can go on queueing during slow file access.
    void run() {
        pthread_setname_np(pthread_self(), "tool-log-writer");
        std::unique_lock hold(lock);
        const std::string path = file;
        hold.unlock();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            const std::string line = "tool-base: the log file " + path + " cannot be opened (" +
                                     std::generic_category().message(errno) +
                                     "); records are dropped\n";
            // Goes straight to standard error, as a record about this would itself be dropped.
            const ssize_t shown = ::write(STDERR_FILENO, line.data(), line.size());
            (void)shown;
        }
        hold.lock();
        for (;;) {
            work.wait(hold, [this] { return !waiting.empty(); });
            std::string batch;
            std::uint64_t count = 0;
            while (!waiting.empty()) {
                batch += waiting.front();
                waiting.pop_front();
                ++count;
            }
            room.notify_all();
            hold.unlock();
            // A write may take only part of the batch, so the rest is tried again from where it
            // stopped. Without an open file the loop body is skipped.
            for (std::string_view left = batch; fd >= 0 && !left.empty();) {
                const ssize_t n = ::write(fd, left.data(), left.size());
                if (n <= 0) break;
                left.remove_prefix(static_cast<std::size_t>(n));
            }
            hold.lock();
            // Counted even when nothing reached the file; otherwise a drain would sit out its full
            // bound after a failed open.
            written += count;
            written_changed.notify_all();
        }
    }
};

// Used by every thread until the process ends (the exit path drains it): never destroyed.
Writer& writer() {
    static auto* made = new Writer();
    return *made;
}

// Replaces each whitespace character with the given one, or removes it when that is 0: "my queue"
// becomes "my-queue" with '-' and "myqueue" with 0. This keeps the fields of a line separable by
// spaces.
std::string one_word(std::string text, char space) {
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (space) word.push_back(space);
        } else {
            word.push_back(c);
        }
    }
    return word;
}

// The name every thread has until it is given one: the process's.
const std::string& process_name() {
    static const std::string name = [] {
        std::ifstream comm("/proc/self/comm");
        std::string text;
        std::getline(comm, text);
        return text;
    }();
    return name;
}

// Tries the current queue's label, then the thread's own name, then its kernel id. The main thread
// gets an empty label, which leaves two adjacent spaces in its lines.
std::string thread_label() {
    if (on_main_thread()) return {};
    std::string label = dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL);
    if (label.empty()) {
        char name[64] = {};
        // A thread inherits the name of its creator, so a name equal to the process's does not
        // identify it.
        if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name != process_name())
            label = name;
    }
    if (label.empty()) label = "thread-" + std::to_string(::syscall(SYS_gettid));
    return one_word(std::move(label), '-');
}

// Shifts the clock first and then formats it as UTC, which yields the offset time. A shifted count
// of 1234 ms splits into second 1 and the fraction 234.
std::string local_time() {
    const auto now = std::chrono::system_clock::now() + kLocalOffset;
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm fields{};
    ::gmtime_r(&seconds, &fields);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                  static_cast<int>(milliseconds % 1000));
    return text;
}

const char* level_word(LogLevel level) {
    switch (level) {
        case LogLevel::Verbose:
            return "VERBOSE";
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        default:
            return "ERROR";
    }
}

void drain_at_exit() { logger().drain(std::chrono::milliseconds(2000)); }

}  // namespace

// The line is built before the lock is taken, so its time is that of the call; records from racing
// threads may be queued slightly out of time order.
void LogRecords::record(LogLevel level, std::string_view function, std::string_view message,
                        std::source_location where) {
    std::string line = local_time() + " " + thread_label() + " " + level_word(level) + " " +
                       one_word(std::string(function), 0) + " " + std::to_string(where.line()) +
                       ": ";
    line.append(message);
    line.push_back('\n');
    Writer& records = writer();
    std::unique_lock hold(records.lock);
    if (!records.started) {
        Settings& chosen = settings();
        // Taken while the writer's lock is held. The setters take only this one, so the two cannot
        // deadlock; keep that order.
        std::lock_guard fixed(chosen.lock);
        records.file = Logger::logFileOf(chosen.path, chosen.form);
        records.started = true;
        std::thread([&records] { records.run(); }).detach();
        // An exit that is not the exit path still writes what was recorded before it.
        std::atexit(drain_at_exit);
    }
    // Logging blocks here rather than dropping records when the queue is full.
    records.room.wait(hold, [&records] { return records.waiting.size() < kMostWaiting; });
    records.waiting.push_back(std::move(line));
    ++records.made;
    records.work.notify_one();
}

void LogRecords::verbose(std::string_view function, std::string_view message,
                         std::source_location where) {
    record(LogLevel::Verbose, function, message, where);
}
void LogRecords::debug(std::string_view function, std::string_view message,
                       std::source_location where) {
    record(LogLevel::Debug, function, message, where);
}
void LogRecords::info(std::string_view function, std::string_view message,
                      std::source_location where) {
    record(LogLevel::Info, function, message, where);
}
void LogRecords::warning(std::string_view function, std::string_view message,
                         std::source_location where) {
    record(LogLevel::Warning, function, message, where);
}
void LogRecords::error(std::string_view function, std::string_view message,
                       std::source_location where) {
    record(LogLevel::Error, function, message, where);
}

// Waits for the records made up to this call; later ones do not extend the wait. Returns false if
// the bound passes first.
bool LogRecords::drain(std::chrono::milliseconds bound) {
    Writer& records = writer();
    std::unique_lock hold(records.lock);
    const std::uint64_t target = records.made;
    return records.written_changed.wait_for(hold, bound, [&] { return records.written >= target; });
}

void Logger::setLogFilePath(std::string path) {
    Settings& chosen = settings();
    std::lock_guard hold(chosen.lock);
    chosen.path = std::move(path);
}

void Logger::setFileForm(FileForm form) {
    Settings& chosen = settings();
    std::lock_guard hold(chosen.lock);
    chosen.form = form;
}

// The directory form turns "." into "./through.log"; otherwise the path is itself the file.
std::string Logger::logFileOf(const std::string& path, FileForm form) {
    return form == FileForm::DirectoryWithThroughLog ? path + "/through.log" : path;
}

Logger& Logger::loggerShared() {
    static auto* shared = new Logger();
    return *shared;
}

LogRecords& logger() { return Logger::loggerShared().log; }

}  // namespace tool_base
