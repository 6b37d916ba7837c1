'use strict';
// The Vidoz adapter's render events at the page: `node vidoz_render_page.js <case>` with
// PAGE_HOST, HUB_CLIENT, PROTO_ROOT and VIRAV_DATA_ROOT (and CHANNEL_SERVICE and CHANNEL_PEER,
// the channel service and the stand-in's peer program, for the peer case). The case starts
// vidoz-render-page-host, plays the page (client type 1) with `ws`, decodes every event with
// protobufjs and exits 0 when every check holds.

const assert = require('assert/strict');
const path = require('path');
const { answerRender, levels, nextRender, openPage, runCase, startHost, startProgram } =
  require(path.join(process.env.HUB_CLIENT, 'render_page'));

const nextEvent = (page) => nextRender(page, 'vidoz');

const channel = (name, id) => ({ channel_name: name, user_id: id });
const X = channel('room-x', 42);
const statNames = ['duration_10', 'tx_bytes_11', 'rx_bytes_12', 'tx_audio_bytes_13', 'tx_video_bytes_14',
  'rx_audio_bytes_15', 'rx_video_bytes_16', 'tx_k_bit_rate_17', 'rx_k_bit_rate_18', 'rx_audio_k_bit_rate_19',
  'tx_audio_k_bit_rate_20', 'rx_video_k_bit_rate_21', 'tx_video_k_bit_rate_22', 'last_time_ms_delay_23',
  'user_count_24', 'cpu_app_usage_25', 'cpu_total_usage_26', 'gateway_rtt_27', 'memory_app_usage_ratio_28',
  'memory_total_usage_ratio_29', 'memory_app_usage_in_k_bytes_30', 'connect_time_ms_31',
  'first_audio_packet_duration_32', 'first_video_packet_duration_33', 'first_video_key_frame_packet_duration_34',
  'packets_before_first_key_frame_packet_35', 'first_audio_packet_duration_after_unmute_36',
  'first_video_packet_duration_after_unmute_37', 'first_video_key_frame_packet_duration_after_unmute_38',
  'first_video_key_frame_decoded_duration_after_unmute_39', 'first_video_key_frame_rendered_duration_after_unmute_40',
  'tx_packet_loss_rate_41', 'rx_packet_loss_rate_42'];
// The host's statistics: each field holds its own number, but for the widened 16-bit delay, the
// fractional usages and the negative round-trip time.
const stats = Object.fromEntries(statNames.map((name) => [name, Number(/_(\d+)$/.exec(name)[1])]));
Object.assign(stats, { last_time_ms_delay_23: 65535, cpu_app_usage_25: 25.5, cpu_total_usage_26: 26.5,
  gateway_rtt_27: -27, memory_app_usage_ratio_28: 28.5, memory_total_usage_ratio_29: 29.5 });
const zeroStats = Object.fromEntries(statNames.map((name) => [name, 0]));
const audioStats = (qoe, reason) => ({ uid: 7, quality: 2, network_transport_delay: 3, jitter_buffer_delay: 4,
  audio_loss_rate: 5, num_channels: 6, received_sample_rate: 48000, received_bitrate: 8, total_frozen_time: 9,
  frozen_rate: 10, mos_value: 11, total_active_time: 12, publish_duration: 13, qoe_quality: qoe,
  quality_changed_reason: reason });
const videoStats = (stream) => ({ uid: 8, width: 640, height: 360, received_bitrate: 5,
  decoder_output_frameRate: 6, rendered_output_frame_rate: 7, frame_loss_rate: 8, packet_loss_rate: 9,
  rx_stream_type: stream, total_frozen_time: 11, frozen_rate: 12, av_sync_time_ms: 13, total_active_time: 14,
  publish_duration: 15, mos_value: 17, rx_video_bytes: 18 });
const speaker = (user_id, volume, activity_state, verez_pitch) => ({ user_id, volume, activity_state, verez_pitch });

// Each callback the host fires, the event the page gets with its fields, and whether its log
// is quiet (trace level).
const table = [
  ['permission camera', 'r_on_permission_error_11_request', { permission_data_field: 2 }],
  ['permission odd', 'r_on_permission_error_11_request', { permission_data_field: -1 }],
  ['error', 'r_vidoz_debug_message_12_request', { error_info: { code: 17, content: 'x' } }],
  ['error null', 'r_vidoz_debug_message_12_request', { error_info: { code: -5, content: '' } }],
  ['join', 'r_on_join_channel_13_request', { channel_info_deprecated: channel('room-a', 5), elapsed_time_ms: 120,
    re_join: false, channel_data_info: channel('room-a', 5) }],
  ['join null', 'r_on_join_channel_13_request', { channel_info_deprecated: channel('', 6), elapsed_time_ms: 1,
    re_join: false, channel_data_info: channel('', 6) }],
  ['conn join', 'r_on_join_channel_13_request', { channel_info_deprecated: X, elapsed_time_ms: 130,
    re_join: false, channel_ex_info_deprecated: X, channel_data_ex_info: X }],
  ['rejoin', 'r_on_join_channel_13_request', { elapsed_time_ms: 140, re_join: true,
    channel_data_info: channel('room-a', 5) }],
  ['conn rejoin', 'r_on_join_channel_13_request', { elapsed_time_ms: 150, re_join: true, channel_data_ex_info: X }],
  ['audio subscribe', 'r_on_subscribe_state_changed_14_request', { channel_info: channel('room-a', 9),
    elapsed_ms: 33, stream_type: 2, old_state: 3, new_state: 4 }],
  ['video subscribe odd', 'r_on_subscribe_state_changed_14_request', { channel_info: channel('', 9),
    elapsed_ms: 34, stream_type: 1, old_state: 1, new_state: -1 }],
  ['user joined', 'r_on_user_joined_channel_15_request', { user_id: 7, elapsed_ms: 200 }],
  ['conn user joined', 'r_on_user_joined_channel_15_request', { user_id: 8, elapsed_ms: 201, channel_ex_info: X }],
  ['user offline', 'r_on_user_offline_16_request', { user_id: 7, reason: 3 }],
  ['conn user offline odd', 'r_on_user_offline_16_request', { user_id: 8, reason: -1, channel_ex_info: X }],
  ['volumes', 'r_on_audio_volume_indication_17_request', { speaker_info_vec: [speaker(0, 100, 1, 0.5),
    speaker(7, 50, 0, 220.25), speaker(8, 3, 1, 0)], total_volume: 153 }, true],
  ['volumes none', 'r_on_audio_volume_indication_17_request', { total_volume: 0 }, true],
  ['conn volumes', 'r_on_audio_volume_indication_17_request', { speaker_info_vec: [speaker(0, 100, 1, 0.5)],
    total_volume: 100, channel_ex_info: X }, true],
  ['local video', 'r_on_video_local_state_changed_18_request', { local_video_stream_field_state: 1,
    local_video_stream_field_error: 101, video_source_type_field: 4 }],
  ['local video odd', 'r_on_video_local_state_changed_18_request', { local_video_stream_field_state: -1,
    local_video_stream_field_error: -1, video_source_type_field: 1 }],
  ['remote video', 'r_on_video_remote_state_changed_19_request', { remote_user_id: 7,
    video_remote_stream_field_state: 2, video_remote_stream_field_reason: 13, elapsed_ms: 300 }],
  ['conn remote video odd', 'r_on_video_remote_state_changed_19_request', { remote_user_id: 8,
    video_remote_stream_field_state: -1, video_remote_stream_field_reason: -1, elapsed_ms: 301, channel_ex_info: X }],
  ['local audio', 'r_on_local_audio_state_changed_20_request', { audio_local_stream_field_state: 3,
    audio_stream_local_field_error: 10 }],
  ['conn local audio odd', 'r_on_local_audio_state_changed_20_request', { audio_local_stream_field_state: -1,
    audio_stream_local_field_error: -1, channel_ex_info: X }],
  ['remote audio', 'r_on_remote_audio_state_changed_21_request', { remote_user_id: 7,
    remote_audio_stream_field_state: 4, remote_stream_audio_field_reason: 9, elapsed_ms: 400 }],
  ['conn remote audio odd', 'r_on_remote_audio_state_changed_21_request', { remote_user_id: 8,
    remote_audio_stream_field_state: -1, remote_stream_audio_field_reason: -1, elapsed_ms: 401, channel_ex_info: X }],
  ['audio device', 'r_on_device_state_changed_22_request', { device_id: 'mic-1',
    audio_device: { device_type: -1, device_state: 8 } }],
  ['video device odd', 'r_on_device_state_changed_22_request', { device_id: '',
    video_device: { device_type: -2, device_state: -1 } }],
  ['mixing', 'r_on_audio_mixing_state_changed_23_request', { audio_mixing_state_type_info: 713,
    audio_mixing_reason_type_info: 723 }],
  ['mixing odd', 'r_on_audio_mixing_state_changed_23_request', { audio_mixing_state_type_info: -1,
    audio_mixing_reason_type_info: -1 }],
  ['stats', 'r_on_communication_status_24_request', stats, true],
  ['conn stats', 'r_on_communication_status_24_request', { ...zeroStats, channel_ex_info: X }, true],
  ['remote audio stats', 'r_on_remote_media_status_25_request', { remote_audio_field_status: audioStats(0, 4) }, true],
  ['conn remote audio stats odd', 'r_on_remote_media_status_25_request',
    { remote_audio_field_status: audioStats(1, 0), channel_ex_info: X }, true],
  ['remote video stats', 'r_on_remote_media_status_25_request', { remote_video_field_status: videoStats(1) }, true],
  ['conn remote video stats odd', 'r_on_remote_media_status_25_request',
    { remote_video_field_status: videoStats(0), channel_ex_info: X }, true],
  ['quality', 'r_on_network_quality_26_request', { user_id: 7, tx_quality: 1, rx_quality: 6 }, true],
  ['conn quality', 'r_on_network_quality_26_request', { user_id: 0, tx_quality: 2, rx_quality: 3,
    channel_ex_info: X }, true],
  ['connection', 'r_on_connection_state_changed_27_request', { changed_info: {
    connection_state_type_field_enum: 5, connection_changed_reason_field_enum: 24 } }],
  ['conn connection odd', 'r_on_connection_state_changed_27_request', { changed_info_ex: { connection_base_info: {
    connection_state_type_field_enum: -2, connection_changed_reason_field_enum: -2 }, channel_info: X } }],
  ['lost', 'r_on_connection_state_changed_27_request', { connection_on_lost_command_data: {} }],
  ['conn lost', 'r_on_connection_state_changed_27_request',
    { connection_on_lost_ex_command_data: { channel_connection_ex_info: X } }],
  ['interrupted', 'r_on_connection_state_changed_27_request', { connection_on_interrupted_command_data: {} }],
  ['conn interrupted', 'r_on_connection_state_changed_27_request',
    { connection_on_interrupted_ex_command_data: { channel_connection_ex_info: X } }],
  ['banned', 'r_on_connection_state_changed_27_request', { connection_on_banned_command_data: {} }],
  ['conn banned', 'r_on_connection_state_changed_27_request',
    { connection_on_banned_ex_command_data: { channel_connection_ex_info: X } }],
  ['effect', 'r_on_effect_changed_28_request', { audio_effect_finished_data_10: { sound_id: 3 } }],
  ['mute audio', 'r_on_user_mute_result_29_request', { user_id: 7, audio_mute_result: true }],
  ['conn mute audio', 'r_on_user_mute_result_29_request', { user_id: 8, audio_mute_result: false, channel_ex_info: X }],
  ['mute video', 'r_on_user_mute_result_29_request', { user_id: 7, video_mute_result: false }],
  ['conn mute video', 'r_on_user_mute_result_29_request', { user_id: 8, video_mute_result: true, channel_ex_info: X }],
];

const released = /render context released, live contexts: (\d+)/;

const cases = {
  // A user of another process in the engine's channel, through the channel service: once the
  // adapter's join (13) is answered, the user's join gives 15 and its leave 16 (a quit), each
  // naming the channel as the connection, since the engine calls the adapter's handler in the
  // connection form.
  async peer() {
    const channels = path.join(process.env.VIRAV_DATA_ROOT, 'channels');
    const service = startProgram(process.env.CHANNEL_SERVICE, [channels]);
    const env = { ...process.env, VIDOZ_CHANNEL_SERVICE_DIR: channels };
    let host;
    let peer;
    try {
      await service.line(/listening /);
      host = startHost(['--log-level=info'], env);
      const { page } = await openPage(host, 'vidoz-render-page-peer');
      host.child.stdin.write('join class-7 1\n');
      const joined = await nextEvent(page);
      assert.deepEqual(Object.keys(joined.render), ['r_on_join_channel_13_request']);
      assert.deepEqual(joined.render.r_on_join_channel_13_request.channel_data_ex_info, channel('class-7', 1));
      answerRender(page, joined);
      await host.line(/join answered success\n/);
      peer = startProgram(process.env.CHANNEL_PEER, ['class-7', '2'], env);
      await peer.line(/user joined 1\n/);
      const entered = await nextEvent(page);
      assert.deepEqual(Object.keys(entered.render), ['r_on_user_joined_channel_15_request']);
      const { elapsed_ms: elapsed, ...user } = entered.render.r_on_user_joined_channel_15_request;
      assert.deepEqual(user, { user_id: 2, channel_ex_info: channel('class-7', 1) });
      assert.ok(elapsed === undefined || elapsed >= 0, String(elapsed));
      answerRender(page, entered);
      peer.child.stdin.end('exit\n');
      assert.equal(await peer.exited, 0);
      const left = await nextEvent(page);
      assert.deepEqual(left.render, { r_on_user_offline_16_request: { user_id: 2, reason: 1,
        channel_ex_info: channel('class-7', 1) } });
      answerRender(page, left);
      const out = host.out;
      host.child.stdin.write('exit\n');
      await host.ended;
      assert.match(out, /VidozRtcEventHandler onUserJoined with connection: remoteUid: 2, elapsed: \d+\n/);
      await page.close();
    } finally {
      if (peer) peer.child.kill('SIGKILL');
      if (host) host.child.kill('SIGKILL');
      service.child.kill('SIGTERM');
    }
  },

  // Each callback in turn: the page gets exactly its event and answers it; the frequent events
  // and their answers log at trace level, the others at info level.
  async table() {
    const host = startHost(['--log-level=trace']);
    try {
      const { page } = await openPage(host, 'vidoz-render-page-table');
      for (const [name, alternative, fields] of table) {
        host.child.stdin.write(`fire ${name}\n`);
        const event = await nextEvent(page);
        assert.deepEqual(Object.keys(event.render), [alternative], name);
        assert.deepEqual(event.render[alternative], fields, name);
        answerRender(page, event);
        await host.line(new RegExp(`fired ${name}\n`));
      }
      const all = await host.count(released, table.length);
      const out = host.out;
      host.child.stdin.write('exit\n');
      await host.ended;
      const quiet = table.map(([, , , isQuiet]) => (isQuiet ? 'TRACE' : 'INFO'));
      assert.deepEqual(levels(out, 'send to_render_request from c++:'), quiet);
      assert.deepEqual(levels(out, 'receive to_render_response in c++:').sort(), [...quiet].sort());
      assert.equal(all[all.length - 1][1], '0', out);
      assert.doesNotMatch(out, /process_to_vidoz_render_response_closure err/);
      assert.match(out, /VidozRtcEventHandler onJoinChannelSuccess, channel: room-a, uid: 5, elapsed: 120\n/);
      assert.match(out, /VidozRtcEventHandler onJoinChannelSuccess, connection-channel: room-x, connection-uid: 42, elapsed: 130\n/);
      assert.match(out, /VidozRtcEventHandler onUserJoined: uid: 7, elapsed: 200\n/);
      assert.match(out, /VidozRtcEventHandler onUserJoined with connection: remoteUid: 8, elapsed: 201\n/);
      assert.match(out, /onAudioDeviceStateChanged, type: -1, state: 8\n/);
      assert.match(out, /onVideoDeviceStateChanged, type: 7, state: 5\n/);
      // The main handler is not the ex handler.
      assert.doesNotMatch(out, /from ex handler/);
      await page.close();
    } finally {
      host.child.kill('SIGKILL');
    }
  },

  // A page that answers with another command set, one that answers a Vidoz answer holding no
  // event, one that stays silent past the one-second deadline and one that answers: each send's
  // context is released once, the silent one's through the answer handler's no-data path.
  async abandon() {
    const host = startHost(['--log-level=info', '--web-socket-request-deadline-sec=1']);
    try {
      const { page } = await openPage(host, 'vidoz-render-page-abandon');
      host.child.stdin.write('fire user joined\n');
      answerRender(page, await nextEvent(page), 'other');
      host.child.stdin.write('fire effect\n');
      answerRender(page, await nextEvent(page), 'empty');
      host.child.stdin.write('fire lost\n');
      await nextEvent(page);
      host.child.stdin.write('fire banned\n');
      answerRender(page, await nextEvent(page));
      const all = await host.count(released, 4);
      const out = host.out;
      host.child.stdin.write('exit\n');
      await host.ended;
      assert.equal(all[all.length - 1][1], '0', out);
      const failed = [...out.matchAll(/process_to_vidoz_render_response_closure err: [^]*?to proto slice err: (-?\d+)/g)];
      assert.deepEqual(failed.map((m) => m[1]), ['-1003'], out);
      await page.close();
    } finally {
      host.child.kill('SIGKILL');
    }
  },
};

runCase(cases);
