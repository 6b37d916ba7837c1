#pragma once
// Opening a plug-in bundle: its Info.plist names, under "CFPlugInTypes", the factories of the
// audio server plug-in type and, under "CFPlugInFactories", each factory's function in the
// bundle's executable. The executable is opened (and never closed: work the plug-in queued may
// run later), the factory called for the plug-in type and asked for the driver interface.

#include <expected>
#include <string>

#include "audio_server_host/host_options.hpp"
#include "audio_server_plugin/plugin_interface.h"

namespace audio_server_host {

struct LoadedPlugIn {
    CFBundleRef bundle;  // one reference, open while the plug-in is hosted
    std::string identifier;
    std::string executable;
    AudioServerPlugInDriverRef driver;
};

std::expected<LoadedPlugIn, HostError> load_plugin(const std::string& bundle_path);

}  // namespace audio_server_host
