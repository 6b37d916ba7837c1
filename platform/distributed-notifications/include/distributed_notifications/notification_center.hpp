#pragma once
// The default distributed notification center, of our own, over the D-Bus session bus that
// DBUS_SESSION_BUS_ADDRESS names. A notification is a name and a map of string fields, posted at
// once to every process that observes that exact name, this one included. Each is one signal of
// the interface "org.virav.DistributedNotificationCenter" (member "Notification", path
// "/org/virav/DistributedNotificationCenter", arguments: the name, then an "a{sv}" dictionary
// whose string values are the fields), so `dbus-monitor` shows it; an observed name is one
// arg0 match rule however many observers it has.
//
// Posts and registrations may come from any thread. Observers are called only by process(),
// which the process's main loop runs on the main thread when the bus descriptor is readable or
// the wake-up hook asks for it.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <string>

namespace distributed_notifications {

using UserInfo = std::map<std::string, std::string>;

struct Notification {
    std::string name;
    // The string fields of the notification's dictionary; a field of another type is absent.
    UserInfo userInfo;
};

struct ObserverToken {
    std::uint64_t id = 0;
    bool operator==(const ObserverToken&) const = default;
};

class NotificationCenter {
  public:
    // The process's center; its bus connection is opened at the first post or observer.
    static NotificationCenter& defaultCenter();

    // Posts the notification at once; an error text when the bus cannot be reached or the name
    // or a field is not UTF-8 text.
    std::expected<void, std::string> postNotification(const std::string& name,
                                                      const UserInfo& userInfo);
    // Observes the exact name from the moment it returns: the bus routes the name to this process
    // before it does. An error text when the bus cannot be reached.
    std::expected<ObserverToken, std::string> addObserver(
        const std::string& name, std::function<void(const Notification&)> block);
    // The observer is not called again, also when removed from its own block; the name's match
    // rule goes with its last observer. An unknown token does nothing.
    void removeObserver(ObserverToken token);

    // For the main loop: the bus descriptor (-1 before the connection is open) to wait on for
    // reading, and the processing of what the bus holds, which calls the observers (on the main
    // thread only; elsewhere it is reported on standard error and does nothing). Every call
    // writes what it queued before it returns.
    int descriptor();
    void process();
    // Called from any thread when the bus may hold messages that the descriptor does not show
    // (after a post, a registration or a removal); the loop then runs process() on the main thread.
    void setWakeup(std::function<void()> wake);

  private:
    NotificationCenter() = default;
};

}  // namespace distributed_notifications
