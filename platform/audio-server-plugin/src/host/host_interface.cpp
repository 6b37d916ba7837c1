// The host operations the plug-in calls, from any of its threads. Each looks the host up by its
// reference in the table of live hosts: a host that has closed refuses with '!obj'.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "audio_server_host/four_char_code.hpp"
#include "audio_server_plugin/system_log.h"
#include "dispatch_lite/dispatch.h"
#include "host_core.hpp"

namespace audio_server_host {
namespace {

// The key is the interface address that the plug-in passes back as its host reference. Interfaces
// are not freed, so an old reference cannot come to match a newer host. The table holds weak
// pointers and so does not keep a core alive by itself.
struct LiveHosts {
    std::mutex lock;
    std::map<const AudioServerPlugInHostInterface*, std::weak_ptr<HostCore>> hosts;
    std::vector<const AudioServerPlugInHostInterface*> handed_out;
};

// Used by the plug-in's threads until the process ends: never destroyed.
LiveHosts& live_hosts() {
    static auto* hosts = new LiveHosts();
    return *hosts;
}

// The shared pointer keeps the core alive for the rest of the caller's work, after the table is
// unlocked. It is null for a reference that is not in the table and for a core whose last owner is
// gone.
std::shared_ptr<HostCore> core_of(AudioServerPlugInHostRef host) {
    LiveHosts& live = live_hosts();
    std::lock_guard hold(live.lock);
    auto found = live.hosts.find(host);
    return found == live.hosts.end() ? nullptr : found->second.lock();
}

std::string key_text(CFStringRef key) {
    const char* text = CFStringGetCStringPtr(key, kCFStringEncodingUTF8);
    return text ? text : "<no string>";
}

OSStatus properties_changed(AudioServerPlugInHostRef host, AudioObjectID object, UInt32 count,
                            const AudioObjectPropertyAddress addresses[]) {
    auto core = core_of(host);
    if (!core) return kAudioHardwareBadObjectError;
    // A null list is accepted with a count of 0, which gives a notice without addresses.
    if (count > 0 && !addresses) return kAudioHardwareIllegalOperationError;
    PropertyNotice notice{object, {}};
    std::string line = "PropertiesChanged " + std::to_string(object);
    for (UInt32 i = 0; i < count; ++i) {
        // Copied, because the event runs after this call and the plug-in's array need not last
        // that long.
        notice.addresses.push_back(addresses[i]);
        line += " " + four_char_text(addresses[i].mSelector);
        // The scope and element are written when they differ from the global scope and element 0:
        // selector 'nsrt' with scope 'outp' and element 1 reads "nsrt:outp:1".
        if (addresses[i].mScope != kAudioObjectPropertyScopeGlobal || addresses[i].mElement != 0)
            line += ":" + four_char_text(addresses[i].mScope) + ":" +
                    std::to_string(addresses[i].mElement);
    }
    core->log.append(std::move(line));
    // The captured core keeps the host's data in being until the event has run or been dropped.
    core->events.post([core, notice] { core->deliver(notice); });
    return kAudioHardwareNoError;
}

OSStatus copy_from_storage(AudioServerPlugInHostRef host, CFStringRef key,
                           CFPropertyListRef* value) {
    auto core = core_of(host);
    if (!core) return kAudioHardwareBadObjectError;
    const OSStatus status = core->storage->copy(key, value);
    // *value is read on success alone: a failed copy() may have been given a null pointer. A key
    // that is not stored succeeds and is logged as "none".
    core->log.append("CopyFromStorage " + key_text(key) + ": " +
                     (status ? std::to_string(status) : value_text(*value)));
    return status;
}

OSStatus write_to_storage(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef value) {
    auto core = core_of(host);
    if (!core) return kAudioHardwareBadObjectError;
    const OSStatus status = core->storage->write(key, value);
    core->log.append("WriteToStorage " + key_text(key) + " " + value_text(value) + ": " +
                     std::to_string(status));
    return status;
}

OSStatus request_configuration_change(AudioServerPlugInHostRef host, AudioObjectID device,
                                      UInt64 action, void* info) {
    auto core = core_of(host);
    if (!core) return kAudioHardwareBadObjectError;
    // Read here, on the plug-in's thread; the event runs on another thread, where the caller's
    // queue could no longer be told.
    std::string queue = dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL);
    core->log.append("RequestDeviceConfigurationChange " + std::to_string(device) + " " +
                     std::to_string(action) + " from " +
                     (queue.empty() ? std::string("no queue") : queue));
    // The info pointer is carried along unread, so whatever it points to has to outlive this call.
    core->events.post([core, device, action, info, queue] {
        core->perform_configuration_change(device, action, info, queue);
    });
    return kAudioHardwareNoError;
}

// Lines of the system log go to the call log of every live host.
void observe_system_log(void*, int priority, const char* line) {
    // The cores are gathered under the table's lock and logged to after it is released. Should one
    // of these be the last reference, the core is also destroyed with the table unlocked.
    std::vector<std::shared_ptr<HostCore>> cores;
    {
        LiveHosts& live = live_hosts();
        std::lock_guard hold(live.lock);
        for (auto& [interface, core] : live.hosts)
            if (auto held = core.lock()) cores.push_back(std::move(held));
    }
    for (auto& core : cores)
        core->log.append("system log " + std::to_string(priority) + ": " + line);
}

}  // namespace

AudioServerPlugInHostInterface* new_host_interface() {
    static std::once_flag observing;
    // The system log has one observer for the process, so it is set with the first interface and
    // then serves all hosts through the table.
    std::call_once(observing,
                   [] { audio_server_syslog_set_observer(observe_system_log, nullptr); });
    // The functions are matched to the interface's fields by position, so their order has to
    // follow its declaration.
    auto* interface = new AudioServerPlugInHostInterface{
        properties_changed, copy_from_storage, write_to_storage, request_configuration_change};
    // Every interface handed out stays for the process: a plug-in may call it at any time.
    LiveHosts& live = live_hosts();
    std::lock_guard hold(live.lock);
    live.handed_out.push_back(interface);
    return interface;
}

// Until this has run, a call through the interface finds no core and is refused, so a host has to
// be entered before its plug-in calls can succeed.
void enter_live_host(const AudioServerPlugInHostInterface* interface,
                     const std::shared_ptr<HostCore>& core) {
    LiveHosts& live = live_hosts();
    std::lock_guard hold(live.lock);
    live.hosts[interface] = core;
}

// Stops later lookups; a call that already holds its core runs to its end.
void leave_live_host(const AudioServerPlugInHostInterface* interface) {
    LiveHosts& live = live_hosts();
    std::lock_guard hold(live.lock);
    live.hosts.erase(interface);
}

// Compares text, so the path has to be in the resolved form that load_plugin() stores.
bool executable_hosted(const std::string& executable) {
    LiveHosts& live = live_hosts();
    std::lock_guard hold(live.lock);
    for (auto& [interface, core] : live.hosts)
        if (auto held = core.lock(); held && held->plugin.executable == executable) return true;
    return false;
}

}  // namespace audio_server_host
