#pragma once
// The host's record of what the plug-in asked of it and what it did with the plug-in, one line
// each ("WriteToStorage box acquired false: 0"): the stand-ins' call log (standin-kit), kept in
// memory for tests in the process and, once a file is set, appended to that file for tests in
// another process.

#include "standin_kit/call_log.hpp"

namespace audio_server_host {

using CallLog = standin_kit::CallLog;

}  // namespace audio_server_host
