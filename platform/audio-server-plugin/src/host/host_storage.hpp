#pragma once
// The host storage of one plug-in: property list values under string keys, kept in memory and
// written whole to "<folder>/<bundle identifier>.plist" (an XML property list dictionary, written
// to a temporary file and renamed over the old one) at every write, and read back when the
// plug-in is hosted again.

#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio_server_host/host_options.hpp"
#include "audio_server_plugin/plugin_interface.h"

namespace audio_server_host {

class HostStorage {
  public:
    // Reads the file when it exists; fails for an identifier that is no plain file name, a
    // folder that cannot be made, or a file that is no property list dictionary.
    static std::expected<std::unique_ptr<HostStorage>, HostError> open(
        const std::string& folder, const std::string& bundle_identifier);
    ~HostStorage();
    HostStorage(const HostStorage&) = delete;
    HostStorage& operator=(const HostStorage&) = delete;

    // A reference of the value under the key (the caller releases it), or NULL.
    OSStatus copy(CFStringRef key, CFPropertyListRef* value);
    // 'nope' for a key that is no string or a value a property list cannot hold, 'what' when the
    // file cannot be written; nothing changes then.
    OSStatus write(CFStringRef key, CFPropertyListRef value);
    const std::string& path() const { return path_; }

  private:
    explicit HostStorage(std::string path) : path_(std::move(path)) {}
    // Writes the entries to the file; false when it cannot.
    bool save(const std::vector<std::pair<CFStringRef, CFPropertyListRef>>& entries) const;

    const std::string path_;
    std::mutex lock_;
    std::vector<std::pair<CFStringRef, CFPropertyListRef>> entries_;  // both retained
};

// A value as the call log shows it: "true", "false", a number, a string's text, else its kind.
std::string value_text(CFTypeRef value);

}  // namespace audio_server_host
