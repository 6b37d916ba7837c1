#pragma once
// Custom video capture: one thread per (sub-cloud, stream type) reads the instance's raw screen
// segment at a fixed pace and sends each frame to the cloud with sendCustomVideoData. The
// captures are kept in a process-wide map under one mutex; a capture runs from its start until
// a stop of the same sub-cloud and stream type, or until its inner engine is destroyed.

#include <cstdint>

#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc_adapter {

// Starts the capture of the segment (key, index) at fps frames a second. A capture already
// running for the sub-cloud and stream keeps its pace and segment. False only when the capture
// thread could not be started; it then leaves no capture behind.
bool startCustomVideoCapture(trtc::ITRTCCloud* cloud, std::uint32_t fps, std::uint32_t stream_type,
                             std::uint64_t shm_key, std::uint32_t shm_index);
// Stops that capture and waits for its thread; nothing when none runs.
void stopCustomVideoCapture(trtc::ITRTCCloud* cloud, std::uint32_t stream_type);
// Stops and waits for every capture of the sub-cloud, of any stream type.
void stopAllCustomVideoCapture(trtc::ITRTCCloud* cloud);

}  // namespace trtc_adapter
