// For tests in another process: hosts the bundle with the storage folder and prints what the
// plug-in's and box's device lists and owned objects hold, one line each:
//
//   veltrano_host_probe <bundle> <storage folder>
//   dev# <IDs>        (the plug-in's device list)
//   ownd <IDs>        (the plug-in's owned objects)
//   bdv# <IDs>        (the box's device list)
//   bxon <0 or 1>

#include <cstdio>
#include <string>

#include "audio_server_host/plugin_host.hpp"

namespace {

std::string ids_text(const std::expected<std::vector<AudioObjectID>, OSStatus>& ids) {
    if (!ids) return "error " + std::to_string(ids.error());
    std::string text;
    for (AudioObjectID id : *ids) text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: veltrano_host_probe <bundle> <storage folder>\n");
        return 2;
    }
    audio_server_host::HostOptions options;
    options.storage_directory = argv[2];
    auto host = audio_server_host::PlugInHost::open(argv[1], options);
    if (!host) {
        std::fprintf(stderr, "veltrano_host_probe: %s\n", host.error().message.c_str());
        return 1;
    }
    auto& plugin = **host;
    const auto acquired = plugin.property<UInt32>(2, kAudioBoxPropertyAcquired);
    std::printf("dev# %s\nownd %s\nbdv# %s\nbxon %s\n",
                ids_text(plugin.object_list(1, kAudioPlugInPropertyDeviceList)).c_str(),
                ids_text(plugin.object_list(1, kAudioObjectPropertyOwnedObjects)).c_str(),
                ids_text(plugin.object_list(2, kAudioBoxPropertyDeviceList)).c_str(),
                acquired ? std::to_string(*acquired).c_str() : "error");
    return 0;
}
