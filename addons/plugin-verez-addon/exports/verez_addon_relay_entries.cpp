// The entries that forward to the verez relay: the receiver's registration and one frame of the
// user's audio. The relay's own results are not passed on by its proxies.
#include <type_traits>

#include "verez_addon/verez_addon_entries.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_entry_points.hpp"

// The check compares types only: samples_per_channel_10ms, bytes_per_sample and channel_count are
// all std::size_t, so two of them swapped in the call below would still compile. Keep the argument
// order by hand.
static_assert(std::is_same_v<decltype(plugin_g_verez_addon_11_0_send_connection_user_audio_data),
                             decltype(plugin_r_verez_relay_35_00_vidoz_connection_send_audio_data)>,
              "sending passes the relay's ten arguments unchanged");

// Keeps nothing of the receiver here: the bare function pointer goes on to the relay, so it must
// point to a function that stays callable for as long as frames can arrive.
VEREZ_ADDON_EXPORT std::int32_t plugin_g_verez_addon_10_1_register_receive_audio_data(
    PluginAudioReceiverCallback receiver) {
    constexpr vudo_base::EntryBody entry(
        "plugin_g_verez_addon_10_1_register_receive_audio_data error: ");
    return entry.guarded([&] {
        return plugin_r_verez_relay_35_01_vidoz_connection_register_receive_audio_data(receiver);
    });
}

// Neither copies the two byte ranges nor checks them against their lengths; the relay's entry gets
// the caller's own pointers.
VEREZ_ADDON_EXPORT std::int32_t plugin_g_verez_addon_11_0_send_connection_user_audio_data(
    const std::uint8_t* user_ident, std::size_t user_ident_len, const std::uint8_t* audio,
    std::size_t audio_len, std::uint32_t capture_time_ms, std::int64_t presentation_time_ms,
    std::size_t samples_per_channel_10ms, std::size_t bytes_per_sample, std::size_t channel_count,
    std::uint32_t sample_rate) {
    constexpr vudo_base::EntryBody entry(
        "plugin_g_verez_addon_11_0_send_connection_user_audio_data error: ");
    // Capturing by reference is enough, as the result is returned from here and the lambda has
    // therefore run while the parameters still exist.
    return entry.guarded([&] {
        return plugin_r_verez_relay_35_00_vidoz_connection_send_audio_data(
            user_ident, user_ident_len, audio, audio_len, capture_time_ms, presentation_time_ms,
            samples_per_channel_10ms, bytes_per_sample, channel_count, sample_rate);
    });
}
