/*
 * Reads the action for a plug-in entry from the environment and carries it out, leaving a trail in
 * the call log. EntryCall in the header drives it: record_call first, then action_of, then
 * reply_through for a reply action on an entry that has a callback, or perform for the rest; take
 * is done in the header itself. The plan is searched and parsed anew at each call, so the state
 * kept between calls is the turn counter in next_turn and the log file. Background tasks write to
 * that same log after their entry has returned.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "fixture_plugin.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"

namespace engine_host_fixture {

namespace {

// An unset variable reads as empty text, because a string_view must not be built from a null
// pointer. The view points into the environment itself and owns nothing.
std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The bytes of a hex text; a pair that is no hex ends the bytes.
std::vector<std::uint8_t> bytes_of_hex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    // Stops before a lone last digit, so "0801F" gives the two bytes 08 01.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        std::uint8_t byte = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
        // from_chars also succeeds on a single digit, as in "0G", so the end pointer is checked
        // too. "08ZZ10" gives just 08.
        if (error != std::errc() || end != hex.data() + i + 2) break;
        bytes.push_back(byte);
    }
    return bytes;
}

std::string hex_of(const std::uint8_t* bytes, std::size_t length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i < length; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

// The hex texts between colons, in order; an empty one is no bytes.
std::vector<std::vector<std::uint8_t>> bytes_of_hex_list(std::string_view list) {
    std::vector<std::vector<std::uint8_t>> out;
    while (true) {
        const std::size_t colon = list.find(':');
        // Runs before the end test, so the result holds at least one element even for empty text;
        // reply_through subtracts one from that size. "08::10" gives 08, no bytes, and 10.
        out.push_back(bytes_of_hex(list.substr(0, colon)));
        if (colon == std::string_view::npos) return out;
        list.remove_prefix(colon + 1);
    }
}

// How often each entry has answered in turn in this process.
std::size_t next_turn(std::string_view entry) {
    // Entries may be called from several threads, and the count must be read and raised as one
    // step.
    static std::mutex lock;
    static std::map<std::string, std::size_t, std::less<>> turns;
    const std::lock_guard guard(lock);
    auto found = turns.find(entry);
    if (found == turns.end()) found = turns.emplace(std::string(entry), 0).first;
    // Returns the count before raising it: 0 at the first call, then 1, 2 and so on, which serves
    // directly as an index.
    return found->second++;
}

// "reply:<hex>", "reply-twice:<hex>:<hex>", "reply-in-turn:<hex>:...", "reply-bad" or
// "no-reply", else nothing.
std::optional<FixtureAction> parse_reply_action(std::string_view text) {
    FixtureAction action;
    action.kind = FixtureAction::Kind::kReply;
    if (text == "reply-bad") {
        action.replies.push_back({0x08, 0xFF});
    } else if (text == "no-reply") {
        action.kind = FixtureAction::Kind::kNoReply;
    } else if (text.starts_with("reply-twice:")) {
        const std::string_view both = text.substr(12);
        const std::size_t colon = both.find(':');
        // Two replies under the plain kReply kind: reply_through calls the callback once per
        // element. Without a second colon the second reply is empty, but it is still sent.
        action.replies.push_back(bytes_of_hex(both.substr(0, colon)));
        action.replies.push_back(
            bytes_of_hex(colon == std::string_view::npos ? "" : both.substr(colon + 1)));
    } else if (text.starts_with("reply-in-turn:")) {
        action.kind = FixtureAction::Kind::kReplyInTurn;
        action.replies = bytes_of_hex_list(text.substr(14));
    } else if (text.starts_with("reply:")) {
        action.replies.push_back(bytes_of_hex(text.substr(6)));
    } else {
        return std::nullopt;
    }
    return action;
}

FixtureAction parse_action(std::string_view text) {
    // Must come first: the names below know no reply action, so "reply:08" would end up as a plain
    // return.
    if (auto reply = parse_reply_action(text)) return *std::move(reply);
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    FixtureAction action;
    // Without a colon the value stays 0, so a bare "trap" starts no threads. The copy into a
    // string gives strtoll the terminating zero that a view lacks.
    if (colon != std::string_view::npos)
        action.value = std::strtoll(std::string(text.substr(colon + 1)).c_str(), nullptr, 10);
    if (name == "take") action.kind = FixtureAction::Kind::kTake;
    if (name == "task") action.kind = FixtureAction::Kind::kTask;
    if (name == "block") action.kind = FixtureAction::Kind::kBlock;
    if (name == "write") action.kind = FixtureAction::Kind::kWrite;
    if (name == "trap") action.kind = FixtureAction::Kind::kTrap;
    if (name == "print") action.kind = FixtureAction::Kind::kPrint;
    if (name == "print-invalid") action.kind = FixtureAction::Kind::kPrintInvalid;
    // A name that matched nothing keeps the default kind, kReturn, with the number that was
    // parsed.
    return action;
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> timed_task(std::string entry,
                                                                   std::int64_t milliseconds) {
    // The entry name is a by-value parameter, so it lives in the coroutine frame; the caller has
    // long returned when the sleep ends. 250 ms becomes 250000 microseconds.
    auto slept = co_await vizuzaror_future_running::CrossedAsyncSleep::from_micro_sec(
        static_cast<std::uint64_t>(milliseconds) * 1000);
    // A failed sleep passes its error on and leaves no "task-ended" line.
    if (!slept) co_return slept;
    record_call(entry + " task-ended");
    co_return vizuzaror_base::CrateResult<void>();
}

// Logs the text through the log entry that the program exports to its plug-ins.
std::int32_t print_through_host(std::string_view text, std::int64_t level) {
    using PrintLog = void (*)(const std::uint8_t*, std::size_t, std::size_t);
    // Looked up at run time among the symbols visible in the whole process, so the plug-in needs
    // no link dependency on the host; -1 tells that the symbol was not found.
    const auto print = reinterpret_cast<PrintLog>(
        dlsym(RTLD_DEFAULT, "binary_g_engine_host_10_0_print_log_with_level_integer"));
    if (print == nullptr) return -1;
    print(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
          static_cast<std::size_t>(level));
    return 0;
}

// Lines of text, a 4 KiB line at a time, to standard output; blocks while nobody reads a pipe.
std::int32_t write_lines(std::string_view entry, std::int64_t bytes) {
    std::string line(4095, 'x');
    line += '\n';
    for (std::int64_t left = bytes; left > 0;) {
        const auto size =
            static_cast<std::size_t>(std::min(left, static_cast<std::int64_t>(line.size())));
        // Writes the tail of the line rather than its head, so that a short last piece still ends
        // in a newline: 5000 bytes are one full 4096-byte line, then 903 x and a newline.
        const ssize_t written = write(STDOUT_FILENO, line.data() + line.size() - size, size);
        if (written <= 0) return -1;
        // Counts what was really written, as a pipe may accept less than was offered.
        left -= written;
    }
    record_call(std::string(entry) + " wrote " + std::to_string(bytes));
    return 0;
}

}  // namespace

FixtureAction action_of(std::string_view entry) {
    std::string_view plan = environment("VIRAV_FIXTURE_PLAN");
    while (!plan.empty()) {
        const std::size_t end = plan.find(';');
        const std::string_view item = plan.substr(0, end);
        const std::size_t equals = item.find('=');
        // The whole name must match, and the first matching item wins; later items for the same
        // entry are not looked at.
        if (equals != std::string_view::npos && item.substr(0, equals) == entry)
            return parse_action(item.substr(equals + 1));
        if (end == std::string_view::npos) break;
        plan.remove_prefix(end + 1);
    }
    // An entry that the plan does not name returns 0.
    return {};
}

void record_call(std::string_view text) {
    const std::string path(environment("VIRAV_FIXTURE_CALL_LOG"));
    if (path.empty()) return;
    const std::string line = std::to_string(getpid()) + " " + std::string(text) + "\n";
    // Opened, written and closed per call with no buffer in the process, so a line already logged
    // survives a trap or a kill right after it.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One write per line: the lines of several processes never interleave.
    (void)!write(fd, line.data(), line.size());
    close(fd);
}

std::int32_t reply_through(std::string_view entry, const FixtureAction& action,
                           const std::uint8_t* request, std::size_t request_len, void* ctx,
                           PluginReplyCallback reply) {
    // Entries without request bytes arrive here with null and 0, and log no request line.
    if (request != nullptr || request_len != 0)
        record_call(std::string(entry) + " request " + hex_of(request, request_len));
    if (action.kind == FixtureAction::Kind::kReplyInTurn) {
        // Past the end of the list the index stays on the last reply: with three replies the calls
        // use 0, 1, 2, 2 and so on.
        const auto& bytes = action.replies[std::min(next_turn(entry), action.replies.size() - 1)];
        return reply(ctx, bytes.data(), bytes.size());
    }
    std::int32_t result = 0;
    // The last call's result is the one returned. For kNoReply the list is empty, so the callback
    // is not called and the result is 0.
    for (const auto& bytes : action.replies) result = reply(ctx, bytes.data(), bytes.size());
    return result;
}

std::int32_t perform(std::string_view entry, const FixtureAction& action) {
    switch (action.kind) {
        case FixtureAction::Kind::kTask: {
            // Returns as soon as the task is handed over; 0 says that it was spawned, not that it
            // has ended.
            auto spawned = vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
                timed_task(std::string(entry), action.value));
            return spawned ? 0 : -1;
        }
        case FixtureAction::Kind::kBlock:
            // Stands for a loop that keeps the calling thread busy that long.
            std::this_thread::sleep_for(std::chrono::milliseconds(action.value));
            return 0;
        case FixtureAction::Kind::kWrite:
            return write_lines(entry, action.value);
        case FixtureAction::Kind::kTrap: {
            // The detached threads refer to this local variable. That holds because this case ends
            // in a trap and the function never returns from it.
            std::latch running(action.value);
            for (std::int64_t i = 0; i < action.value; ++i)
                std::thread([&running] {
                    running.count_down();
                    // The empty asm statement claims to change the counter, which keeps the
                    // compiler from dropping the loop.
                    for (std::uint64_t spins = 0;; ++spins) asm volatile("" : "+r"(spins));
                }).detach();
            // All threads are running before the clock is read, so their start-up is not counted
            // in the time after "trap-at".
            running.wait();
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            record_call(std::string(entry) + " trap-at " +
                        std::to_string(now.tv_sec * 1'000'000'000LL + now.tv_nsec));
            __builtin_trap();
        }
        case FixtureAction::Kind::kPrint:
            return print_through_host(std::string(entry) + " printed through the host",
                                      action.value);
        case FixtureAction::Kind::kPrintInvalid:
            return print_through_host("\xFF\xFE", action.value);
        // The reply kinds get here when the entry has no reply callback; their value was never
        // set, so they return 0. EntryCall handles kTake before it would call perform.
        case FixtureAction::Kind::kReturn:
        case FixtureAction::Kind::kTake:
        case FixtureAction::Kind::kReply:
        case FixtureAction::Kind::kReplyInTurn:
        case FixtureAction::Kind::kNoReply:
            break;
    }
    return static_cast<std::int32_t>(action.value);
}

}  // namespace engine_host_fixture
