#pragma once
// The copy of one audio frame that the relay's thread hands to the JavaScript thread: the user
// identifier and audio bytes (one buffer) and the frame's eight numbers. It is made on the
// relay's thread and turned into the receiver's audio-frame object on the JavaScript thread.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace verez_addon {

struct AudioFrameRecord {
    // The user identifier's bytes followed by the audio bytes.
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_connection_user_id_length = 0;
    std::uint32_t m_sample_rate = 0;
    std::size_t m_sample_count_one_channel_this_frame = 0;
    std::size_t m_byte_count_one_sample_only_2 = 0;
    std::size_t m_channel_count = 0;
    std::int64_t m_render_time_stamp_milli_sec = 0;
    std::int64_t m_presentation_milli_sec = 0;
    std::size_t m_audio_track_count = 0;
    std::uint32_t m_rtp_time_stamp = 0;

    // Copies the two byte ranges (a null pointer with length 0 is an empty range).
    void copy_bytes(const std::uint8_t* user_ident, std::size_t user_ident_len,
                    const std::uint8_t* audio, std::size_t audio_len);

    std::string_view connection_user_id() const;
    const std::uint8_t* audio_data() const { return m_bytes.data() + m_connection_user_id_length; }
    std::size_t audio_length() const { return m_bytes.size() - m_connection_user_id_length; }

    // The audio-frame object: m_audio_data (a Buffer copy), m_connection_user_id (the bytes read
    // as UTF-8), m_sample_rate, m_sample_count_one_channel_this_frame,
    // m_byte_count_one_sample_only_2, m_channel_count, m_render_time_stamp_milli_sec,
    // m_presentation_milli_sec, m_audio_track_count and m_rtp_time_stamp, created in this order.
    // Nothing, with the Node-API error pending, when a step fails.
    napi_value to_object(napi_env env) const;
};

}  // namespace verez_addon
