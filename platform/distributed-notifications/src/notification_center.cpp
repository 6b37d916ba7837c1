/*
 * Sends named notifications as signals on the D-Bus session bus and calls the observers of a name
 * when such a signal arrives. One Center object holds the connection, the rules, the observers and
 * the queue. Posting and observing open the connection on demand through open_bus; on_signal only
 * queues what sd-bus reads, and process() later empties the queue on the main thread and runs the
 * blocks. Blocks and the wakeup hook run with the lock released, because they may call the center
 * again and the lock is not recursive.
 */
#include "distributed_notifications/notification_center.hpp"

#include <poll.h>
#include <sys/syscall.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <vector>

#include "match_rule.hpp"

namespace distributed_notifications {
namespace {

// On Linux the main thread's id equals the process id; every other thread has an id of its own.
bool on_main_thread() { return ::syscall(SYS_gettid) == ::getpid(); }

void report(const std::string& text) {
    const std::string line = "distributed-notifications: " + text + "\n";
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
}

// Whether the text is UTF-8 without a zero byte, as D-Bus strings must be.
bool bus_text(const std::string& text) {
    // Each round decodes one character. C3 A9 gives more = 1 and point = 3, then 3 << 6 | 0x29 =
    // 0xE9, which is at least 0x80 and so accepted.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == 0) return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t more = 0;
        unsigned long point = 0;
        unsigned long least = 0;
        if ((lead & 0xE0) == 0xC0)
            more = 1, point = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            more = 2, point = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            more = 3, point = lead & 0x07, least = 0x10000;
        else
            return false;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it: in "bad" plus C3, i is 3, more is 1 and the size is 4.
        if (i + more >= text.size()) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3F);
        }
        // Refuses a character written longer than needed (C0 80 decodes to 0, below 0x80), a value
        // past the end of Unicode, and the surrogates.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

// sd-bus returns errors as negative errno values, so the sign is turned before the lookup: -111
// asks for the message of 111.
std::string error_text(const char* what, int code) {
    return std::string(what) + ": " + std::system_category().message(-code);
}

// Reads a notification signal; false for one of another shape.
bool read_notification(sd_bus_message* message, Notification& notification) {
    // With the whole signature checked first, the reads below can rely on one string followed by
    // an array of string-to-variant entries.
    if (!sd_bus_message_has_signature(message, "sa{sv}")) return false;
    const char* name = nullptr;
    if (sd_bus_message_read(message, "s", &name) < 0) return false;
    // The pointer refers to memory of the message, so the text is copied while the message is
    // still there.
    notification.name = name;
    if (sd_bus_message_enter_container(message, 'a', "{sv}") < 0) return false;
    for (;;) {
        // Gives 0 once the array has no more entries, which is the normal way out of the loop.
        const int entered = sd_bus_message_enter_container(message, 'e', "sv");
        if (entered < 0) return false;
        if (entered == 0) break;
        const char* key = nullptr;
        const char* contents = nullptr;
        char type = 0;
        if (sd_bus_message_read(message, "s", &key) < 0 ||
            sd_bus_message_peek_type(message, &type, &contents) < 0)
            return false;
        // Looks at the variant's type before reading it. A value that is no string, such as an
        // integer, is skipped whole so that the next read starts at the right place, and its key
        // stays absent.
        if (contents && std::strcmp(contents, "s") == 0) {
            const char* value = nullptr;
            if (sd_bus_message_read(message, "v", "s", &value) < 0) return false;
            notification.userInfo[key] = value;
        } else if (sd_bus_message_skip(message, "v") < 0) {
            return false;
        }
        if (sd_bus_message_exit_container(message) < 0) return false;
    }
    return sd_bus_message_exit_container(message) >= 0;
}

struct Observer {
    std::string name;
    std::function<void(const Notification&)> block;
};

// One match rule and the observers it serves (several names share the rule that takes every
// notification).
struct Match {
    // Holds the rule in place on the current connection; null while there is no connection.
    sd_bus_slot* slot = nullptr;
    // Counts the observers that share the rule; the rule is taken off the bus when this returns to
    // 0.
    int observers = 0;
};

// The center's state: the bus and the observers under one lock (sd-bus objects are used by one
// thread at a time); signals read by sd_bus_process wait in `arrived` until the lock is released
// and process() calls their observers.
struct Center {
    std::mutex lock;
    sd_bus* bus = nullptr;
    // Ordered by token, and tokens only go up, so observers of one name are called in the order
    // they were added.
    std::map<std::uint64_t, Observer> observers;
    std::map<std::string, Match> matches;  // by rule
    // The sender and serial of the signal read last: a signal that two rules match is read once.
    std::string last_sender;
    std::uint64_t last_cookie = 0;
    std::uint64_t next_token = 1;
    std::deque<Notification> arrived;
    std::function<void()> wake;
};

// Serves every thread until the process ends: never destroyed.
Center& center() {
    static auto* state = new Center();
    return *state;
}

// Called by sd-bus from inside sd_bus_process, when the caller already holds the lock; locking
// here would deadlock. It therefore only queues and calls no observer.
int on_signal(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* state = static_cast<Center*>(userdata);
    const char* sender = sd_bus_message_get_sender(message);
    std::uint64_t cookie = 0;
    sd_bus_message_get_cookie(message, &cookie);
    // A signal for "sp ace" matches both its own arg0 rule and the rule without arg0, so it comes
    // here twice with the same sender and serial; the second call ends here.
    if (sender && cookie && state->last_cookie == cookie && state->last_sender == sender) return 0;
    state->last_sender = sender ? sender : "";
    state->last_cookie = cookie;
    Notification notification;
    if (read_notification(message, notification)) state->arrived.push_back(std::move(notification));
    return 0;
}

// Drops a connection that ended: the rules' slots go with it and stay listed for the next one.
void drop_bus(Center& state, int code) {
    // Unref returns null, so each slot is cleared while the observer counts stay. open_bus can
    // then fill the slots again, and a later removeObserver does not release one twice.
    for (auto& [rule, match] : state.matches) match.slot = sd_bus_slot_unref(match.slot);
    state.bus = sd_bus_flush_close_unref(state.bus);
    report(error_text("the session bus connection ended", code));
}

// Reads what has arrived (kept for process()); false, with the connection dropped, when the
// connection has ended. Under the lock.
bool read_arrived(Center& state) {
    int code = 0;
    // Each call handles at most one step and returns more than 0 while there may be further work,
    // so the loop goes on until 0 (nothing left) or an error.
    while ((code = sd_bus_process(state.bus, nullptr)) > 0) {
    }
    if (code >= 0) return true;
    drop_bus(state, code);
    return false;
}

// The open connection, or a new one to the bus that DBUS_SESSION_BUS_ADDRESS names now, with
// every observed name's rule in place again; the error text when there is none. Under the lock.
std::expected<sd_bus*, std::string> open_bus(Center& state) {
    // Reading first finds out whether the old connection has ended. If it has, read_arrived has
    // already set the bus to null and a new one is opened below.
    if (state.bus && read_arrived(state)) return state.bus;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return std::unexpected(
            std::string("the session bus cannot be reached: DBUS_SESSION_BUS_ADDRESS is not set"));
    sd_bus* bus = nullptr;
    // Each step runs only if the one before it worked, and code keeps the first error. The address
    // and the client mode have to be set before the start.
    int code = sd_bus_new(&bus);
    if (code >= 0) code = sd_bus_set_address(bus, address);
    if (code >= 0) code = sd_bus_set_bus_client(bus, 1);
    if (code >= 0) code = sd_bus_start(bus);
    if (code < 0) {
        if (bus) sd_bus_unref(bus);
        return std::unexpected(error_text(
            ("the session bus at " + std::string(address) + " cannot be reached").c_str(), code));
    }
    // Stored before the rules are added, because drop_bus closes the connection it finds in the
    // state.
    state.bus = bus;
    // Senders' names and serials start again on a new bus.
    state.last_sender.clear();
    state.last_cookie = 0;
    for (auto& [rule, match] : state.matches) {
        code = sd_bus_add_match(bus, &match.slot, rule.c_str(), on_signal, &state);
        if (code < 0) {
            // One refused rule gives up the whole connection, so an open connection has every
            // listed rule in place. The rules stay listed and the next call tries again.
            drop_bus(state, code);
            return std::unexpected(
                error_text("the bus refused to route the notification name", code));
        }
    }
    return bus;
}

// Copies the hook under the lock and calls it without, so that the hook may call the center.
// Callers must have released the lock themselves.
void wake(Center& state) {
    std::function<void()> hook;
    {
        std::lock_guard hold(state.lock);
        hook = state.wake;
    }
    if (hook) hook();
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* made = new NotificationCenter();
    return *made;
}

std::expected<void, std::string> NotificationCenter::postNotification(const std::string& name,
                                                                      const UserInfo& userInfo) {
    // Checked before the bus is touched, so unsuitable text is reported as such and leaves the
    // connection alone.
    if (!bus_text(name))
        return std::unexpected(std::string("a notification name must be UTF-8 text"));
    for (const auto& [key, value] : userInfo)
        if (!bus_text(key) || !bus_text(value))
            return std::unexpected(std::string("a notification field must be UTF-8 text"));
    Center& state = center();
    {
        std::lock_guard hold(state.lock);
        auto bus = open_bus(state);
        if (!bus) return std::unexpected(bus.error());
        sd_bus_message* message = nullptr;
        int code = sd_bus_message_new_signal(*bus, &message, kPath, kInterface, kMember);
        if (code >= 0) code = sd_bus_message_append(message, "s", name.c_str());
        if (code >= 0) code = sd_bus_message_open_container(message, 'a', "{sv}");
        // The loop also stops at the first error, and the steps after it are then passed over down
        // to the unref.
        for (auto entry = userInfo.begin(); code >= 0 && entry != userInfo.end(); ++entry) {
            code = sd_bus_message_open_container(message, 'e', "sv");
            if (code >= 0) code = sd_bus_message_append(message, "s", entry->first.c_str());
            if (code >= 0) code = sd_bus_message_append(message, "v", "s", entry->second.c_str());
            if (code >= 0) code = sd_bus_message_close_container(message);
        }
        if (code >= 0) code = sd_bus_message_close_container(message);
        if (code >= 0) code = sd_bus_send(*bus, message, nullptr);
        // Writes the queued signal out to the bus before returning, so that it does not wait for a
        // later call to process().
        if (code >= 0) code = sd_bus_flush(*bus);
        // Releases this function's own reference whether or not the send worked; a message still
        // queued is held by the bus object.
        if (message) sd_bus_message_unref(message);
        if (code < 0)
            return std::unexpected(error_text("the notification could not be posted", code));
    }
    // open_bus may have moved signals from the socket into the queue. The descriptor then no
    // longer reads as ready for them, so the main loop has to be told.
    wake(state);
    return {};
}

std::expected<ObserverToken, std::string> NotificationCenter::addObserver(
    const std::string& name, std::function<void(const Notification&)> block) {
    if (!bus_text(name))
        return std::unexpected(std::string("a notification name must be UTF-8 text"));
    Center& state = center();
    ObserverToken token;
    {
        std::lock_guard hold(state.lock);
        // Must come before the rule is listed below: a new connection installs every listed rule,
        // and this one would then be installed twice.
        auto bus = open_bus(state);
        if (!bus) return std::unexpected(bus.error());
        const std::string rule = match_rule(name);
        Match& match = state.matches[rule];
        // Only the first observer of a rule installs it. After "it's", the name "back\slash" finds
        // the same rule with a count of 1 and just raises it.
        if (match.observers == 0) {
            const int code = sd_bus_add_match(*bus, &match.slot, rule.c_str(), on_signal, &state);
            if (code < 0) {
                // A refused rule must not stay listed, or each new connection would try it again
                // and fail.
                state.matches.erase(rule);
                return std::unexpected(
                    error_text("the bus refused to route the notification name", code));
            }
        }
        ++match.observers;
        token.id = state.next_token++;
        state.observers.emplace(token.id, Observer{name, std::move(block)});
    }
    wake(state);
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    Center& state = center();
    {
        std::lock_guard hold(state.lock);
        auto observer = state.observers.find(token.id);
        // An unknown token, or one removed before, changes nothing.
        if (observer == state.observers.end()) return;
        // Needs the observer's name to build the rule again, so the observer itself is erased
        // last.
        auto match = state.matches.find(match_rule(observer->second.name));
        if (match != state.matches.end() && --match->second.observers == 0) {
            sd_bus_slot_unref(match->second.slot);
            state.matches.erase(match);
            // Sends the removal of the rule out now instead of leaving it queued.
            if (state.bus) sd_bus_flush(state.bus);
        }
        state.observers.erase(observer);
    }
    wake(state);
}

// Gives -1 without a connection and does not open one. The value can change when a connection is
// replaced, so a main loop should ask again before each wait.
int NotificationCenter::descriptor() {
    Center& state = center();
    std::lock_guard hold(state.lock);
    return state.bus ? sd_bus_get_fd(state.bus) : -1;
}

void NotificationCenter::process() {
    if (!on_main_thread()) return report("notifications are processed on the main thread only");
    Center& state = center();
    std::deque<Notification> arrived;
    {
        std::lock_guard hold(state.lock);
        // The result is not needed: even if the connection has just ended, what was read before is
        // still delivered below.
        if (state.bus) read_arrived(state);
        // Takes the whole queue at once; whatever a block causes to arrive waits for the next
        // call.
        arrived.swap(state.arrived);
    }
    for (const Notification& notification : arrived) {
        // The tokens are collected per notification, so an observer added by a block misses the
        // current notification but can get the next one of the same batch.
        std::vector<std::uint64_t> tokens;
        {
            std::lock_guard hold(state.lock);
            for (const auto& [id, observer] : state.observers)
                if (observer.name == notification.name) tokens.push_back(id);
        }
        for (std::uint64_t id : tokens) {
            // Looked up again for each: an earlier block may have removed it.
            std::function<void(const Notification&)> block;
            {
                std::lock_guard hold(state.lock);
                auto observer = state.observers.find(id);
                if (observer == state.observers.end()) continue;
                // The copy keeps the block alive while it runs, even if it removes its own
                // observer.
                block = observer->second.block;
            }
            block(notification);
        }
    }
}

void NotificationCenter::setWakeup(std::function<void()> hook) {
    Center& state = center();
    {
        std::lock_guard hold(state.lock);
        state.wake = std::move(hook);
    }
    // Calls the new hook at once, so that notifications queued before it was set are not left
    // waiting. With an empty hook nothing is called.
    wake(state);
}

}  // namespace distributed_notifications
