// The conversions of the encoder, orientation and source-type values of the command messages to
// the engine's values.

#include <array>

#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

using namespace vidoz::rtc;
using vidoz::media::VIDEO_SOURCE_TYPE;

namespace {

// The message's source types 0 to 15 and 111 to 113 with the engine's value of each.
struct SourcePair {
    std::int32_t proto;
    std::int32_t engine;
};
constexpr std::array<SourcePair, 19> kSources{{
    {0, 100},  {1, 0},    {2, 0},    {3, 1},   {4, 2},   {5, 2},  {6, 3},
    {7, 4},    {8, 5},    {9, 6},    {10, 7},  {11, 8},  {12, 9}, {13, 10},
    {111, 11}, {112, 12}, {113, 13}, {14, 14}, {15, 15},
}};

}  // namespace

VIDEO_CODEC_TYPE VidozRtcEngine::convert_codec_type(std::int32_t codec) {
    // Indexed by the request value minus 1.
    static constexpr std::array<std::int32_t, 20> kCodecs{1, 2,  3, 0, 13, 6, 7, 0, 0, 0,
                                                          0, 12, 0, 0, 0,  0, 0, 0, 0, 20};
    if (codec < 1 || codec > 20) return VIDEO_CODEC_NONE;
    return static_cast<VIDEO_CODEC_TYPE>(kCodecs[codec - 1]);
}

ORIENTATION_MODE VidozRtcEngine::convert_orientation_mode(std::int32_t mode) {
    return mode == 1 || mode == 2 ? static_cast<ORIENTATION_MODE>(mode) : ORIENTATION_MODE_ADAPTIVE;
}

DEGRADATION_PREFERENCE VidozRtcEngine::convert_degradation(std::int32_t preference) {
    return preference == 1 || preference == 2 || preference == 3 || preference == 100
               ? static_cast<DEGRADATION_PREFERENCE>(preference)
               : MAINTAIN_QUALITY;
}

VIDEO_MIRROR_MODE_TYPE VidozRtcEngine::convert_mirror_mode_type(std::int32_t mode) {
    return mode == 1 || mode == 2 ? static_cast<VIDEO_MIRROR_MODE_TYPE>(mode)
                                  : VIDEO_MIRROR_MODE_AUTO;
}

VIDEO_ORIENTATION VidozRtcEngine::convert_video_orientation(std::int32_t orientation) {
    return orientation == 90 || orientation == 180 || orientation == 270
               ? static_cast<VIDEO_ORIENTATION>(orientation)
               : VIDEO_ORIENTATION_0;
}

VIDEO_SOURCE_TYPE VidozRtcEngine::c_37_convert_video_source_type_enum_from_proto(
    std::int32_t type) {
    for (const SourcePair& pair : kSources)
        if (pair.proto == type) return static_cast<VIDEO_SOURCE_TYPE>(pair.engine);
    return vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY;
}

std::int32_t VidozRtcEngine::c_37_convert_video_source_type_enum_to_proto(VIDEO_SOURCE_TYPE type) {
    // The first message value of the engine's value; a value outside the table is the primary
    // camera.
    for (const SourcePair& pair : kSources)
        if (pair.engine == type) return pair.proto;
    return 1;
}

}  // namespace vidoz_adapter
