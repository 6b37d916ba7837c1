#pragma once
// How a plug-in is hosted, and the failure to host one.

#include <string>

#include "audio_server_plugin/audio_types.h"

namespace audio_server_host {

struct HostOptions {
    // The folder of the host storage file "<bundle identifier>.plist"; empty: the folder the
    // environment variable AUDIO_SERVER_HOST_STORAGE names. Made when missing.
    std::string storage_directory;
    // Frames of each IO cycle of a running device (1 to 65536).
    UInt32 io_buffer_frames = 512;
    // A file the call log's lines are appended to as well; empty for none.
    std::string call_log_file;
};

struct HostError {
    std::string message;
};

}  // namespace audio_server_host
