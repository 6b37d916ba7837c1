#include "verez_addon/audio_frame_record.hpp"

#include <algorithm>

#include "node_object_field/pending_error.hpp"

namespace verez_addon {

namespace {

// Sets a property made by `make`; false with the Node-API error pending.
template <class Make>
bool set_property(napi_env env, napi_value object, const char* name, Make&& make) {
    napi_value value = nullptr;
    if (make(&value) != napi_ok || napi_set_named_property(env, object, name, value) != napi_ok) {
        node_object_field::throw_last_error(env);
        return false;
    }
    return true;
}

}  // namespace

void AudioFrameRecord::copy_bytes(const std::uint8_t* user_ident, std::size_t user_ident_len,
                                  const std::uint8_t* audio, std::size_t audio_len) {
    m_bytes.resize(user_ident_len + audio_len);
    if (user_ident_len) std::copy_n(user_ident, user_ident_len, m_bytes.data());
    if (audio_len) std::copy_n(audio, audio_len, m_bytes.data() + user_ident_len);
    m_connection_user_id_length = user_ident_len;
}

std::string_view AudioFrameRecord::connection_user_id() const {
    return {reinterpret_cast<const char*>(m_bytes.data()), m_connection_user_id_length};
}

napi_value AudioFrameRecord::to_object(napi_env env) const {
    napi_value object = nullptr;
    if (napi_create_object(env, &object) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    const auto number = [env](double value) {
        return [env, value](napi_value* out) { return napi_create_double(env, value, out); };
    };
    const std::string_view user = connection_user_id();
    const bool made =
        set_property(env, object, "m_audio_data",
                     [&](napi_value* out) {
                         return napi_create_buffer_copy(env, audio_length(), audio_data(), nullptr,
                                                        out);
                     }) &&
        set_property(env, object, "m_connection_user_id",
                     [&](napi_value* out) {
                         return napi_create_string_utf8(env, user.data(), user.size(), out);
                     }) &&
        set_property(env, object, "m_sample_rate", number(m_sample_rate)) &&
        set_property(env, object, "m_sample_count_one_channel_this_frame",
                     number(static_cast<double>(m_sample_count_one_channel_this_frame))) &&
        set_property(env, object, "m_byte_count_one_sample_only_2",
                     number(static_cast<double>(m_byte_count_one_sample_only_2))) &&
        set_property(env, object, "m_channel_count",
                     number(static_cast<double>(m_channel_count))) &&
        set_property(env, object, "m_render_time_stamp_milli_sec",
                     number(static_cast<double>(m_render_time_stamp_milli_sec))) &&
        set_property(env, object, "m_presentation_milli_sec",
                     number(static_cast<double>(m_presentation_milli_sec))) &&
        set_property(env, object, "m_audio_track_count",
                     number(static_cast<double>(m_audio_track_count))) &&
        set_property(env, object, "m_rtp_time_stamp", number(m_rtp_time_stamp));
    return made ? object : nullptr;
}

}  // namespace verez_addon
