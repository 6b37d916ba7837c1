#pragma once
// 10_0: one video frame of an adapter's video thread goes to the face-effect plug-in of every
// kind enabled in the process setting "face-enabled-map", in ascending kind order, each reading
// the source pixels and writing the target pixels. The call succeeds when at least one of them
// processed the frame (its entry answered 0). Each call's duration is a cost sample of its kind,
// recorded off the frame path. With feature 203 the frame before and after processing is kept
// as one merged debug picture, which the throttled saver writes at most about once a second.
// When no effect processed the frame (none answered 0, or the frame was refused before them),
// the source frame is put back into a separate target, so that a frame sent on whatever this
// entry answered never carries stale or half-written pixels; a processed frame is never copied.

#include <cstddef>
#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_command_hub_10_0_process_face_effect_video_buffer(const std::uint8_t* ident,
                                                           std::size_t ident_len,
                                                           const std::uint8_t* source_pixels,
                                                           std::uint8_t* target_pixels,
                                                           std::size_t width, std::size_t height,
                                                           std::size_t bytes_per_pixel);
