/*
 * Packs a frame's user identifier and audio back to back into one vector and later builds the
 * JavaScript object from it. The stored identifier length is the only mark of where the audio
 * starts, so it has to change together with the bytes.
 */
#include "verez_addon/audio_frame_record.hpp"

#include <algorithm>

#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"

namespace verez_addon {

void AudioFrameRecord::copy_bytes(const std::uint8_t* user_ident, std::size_t user_ident_len,
                                  const std::uint8_t* audio, std::size_t audio_len) {
    // For an identifier of 3 bytes and 960 bytes of audio the vector holds 963: the identifier at
    // 0 to 2, the audio from 3, and audio_length() gives 963 - 3 = 960.
    m_bytes.resize(user_ident_len + audio_len);
    // The length tests keep a null pointer that comes with length 0 out of the copy.
    if (user_ident_len) std::copy_n(user_ident, user_ident_len, m_bytes.data());
    if (audio_len) std::copy_n(audio, audio_len, m_bytes.data() + user_ident_len);
    m_connection_user_id_length = user_ident_len;
}

// The view points into m_bytes and has no terminator; it ends with the record or the next
// copy_bytes.
std::string_view AudioFrameRecord::connection_user_id() const {
    return {reinterpret_cast<const char*>(m_bytes.data()), m_connection_user_id_length};
}

// JavaScript numbers are doubles, so the 64-bit values are exact up to 2^53 and rounded beyond it.
// The audio is copied into its Buffer, so the object may outlive the record.
napi_value AudioFrameRecord::to_object(napi_env env) const {
    return node_object_field::ObjectBuilder(env)
        .set("m_audio_data", node_object_field::js_buffer_copy(env, {audio_data(), audio_length()}))
        .string("m_connection_user_id", connection_user_id())
        .number("m_sample_rate", m_sample_rate)
        .number("m_sample_count_one_channel_this_frame",
                static_cast<double>(m_sample_count_one_channel_this_frame))
        .number("m_byte_count_one_sample_only_2",
                static_cast<double>(m_byte_count_one_sample_only_2))
        .number("m_channel_count", static_cast<double>(m_channel_count))
        .number("m_render_time_stamp_milli_sec", static_cast<double>(m_render_time_stamp_milli_sec))
        .number("m_presentation_milli_sec", static_cast<double>(m_presentation_milli_sec))
        .number("m_audio_track_count", static_cast<double>(m_audio_track_count))
        .number("m_rtp_time_stamp", m_rtp_time_stamp)
        .value();
}

}  // namespace verez_addon
