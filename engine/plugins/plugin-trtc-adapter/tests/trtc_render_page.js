'use strict';
// The Tencent adapter's render commands at the page: `node trtc_render_page.js <case>` with
// PAGE_HOST, HUB_CLIENT, PROTO_ROOT and VIRAV_DATA_ROOT. The case starts trtc-render-page-host,
// plays the page (client type 1) with `ws`, decodes every command with protobufjs and exits 0
// when every check holds.

const assert = require('assert/strict');
const path = require('path');
const { answerRender, levels, nextRender, openPage, runCase, startHost } =
  require(path.join(process.env.HUB_CLIENT, 'render_page'));

const nextCommand = (page) => nextRender(page, 'tencent');

const q = (quality, id) => (id === undefined ? { enum_info_quality: quality }
  : { quality_user_id: id, enum_info_quality: quality });

// Each event the host fires, the command alternative the page gets and its fields besides the
// engine stamp, and whether its log is quiet (trace level).
const table = [
  ['error known', 'r_on_tencent_live_anomalous_11_request', { error_code: -1302, anomalous_message: 'mic failed' }],
  ['error unknown', 'r_on_tencent_live_anomalous_11_request', { error_code: 1, anomalous_message: 'odd' }],
  ['warning unknown', 'r_on_tencent_live_anomalous_11_request', { warn_code: -1, anomalous_message: 'only in proto' }],
  ['warning known', 'r_on_tencent_live_anomalous_11_request', { warn_code: 1103, anomalous_message: 'encoder' }],
  ['enter', 'r_on_room_event_12_request', { enter_room_data: { elapsed_time_ms_enter_room: 1200 } }],
  ['enter failed', 'r_on_room_event_12_request', { enter_room_data: { error_enter_room_code: -3301 } }],
  // Sent with no room alternative; 15_0's decoding gives the oneof its first member, so the page
  // reads an entry code of 0 (ERR_NULL).
  ['enter zero', 'r_on_room_event_12_request', { enter_room_data: { error_enter_room_code: 0 } }],
  ['exit', 'r_on_room_event_12_request', { exit_room_data: { exit_room_reason: 2 } }],
  ['switch role', 'r_on_media_stream_event_22_request', { on_switch_role_21_data: { error_code: 0 } }],
  ['switch room', 'r_on_media_stream_event_22_request',
    { on_switch_room_20_data: { error_code: -3340, error_message: 'refused' } }],
  ['user enter', 'r_on_room_user_event_13_request', { enter_user_room_data: {}, room_user_id: 'peer-a' }],
  ['user leave', 'r_on_room_user_event_13_request',
    { exit_user_room_data: { exit_user_room_reason: 2 }, room_user_id: 'peer-a' }],
  ['video available', 'r_on_remote_user_publish_changed_14_request',
    { video_data_publish: {}, stream_user_id: 'peer-b', available: true }],
  ['sub stream', 'r_on_remote_user_publish_changed_14_request',
    { secondary_data_publish: {}, stream_user_id: 'peer-b', available: false }],
  ['audio available', 'r_on_remote_user_publish_changed_14_request',
    { user_data_audio_publish: {}, stream_user_id: 'peer-b', available: true }],
  ['first video', 'r_on_first_frame_state_15_request', { video_data_frame_first: { user_id: 'peer-c',
    video_data_stream_type: 2, video_first_width: 640, video_first_height: 360 } }],
  ['first video odd stream', 'r_on_first_frame_state_15_request', { video_data_frame_first: {
    user_id: 'peer-c', video_data_stream_type: -1, video_first_width: 1, video_first_height: 2 } }],
  ['first audio', 'r_on_first_frame_state_15_request', { audio_data_frame_first: { user_id: 'peer-c' } }],
  ['local first video', 'r_on_first_frame_state_15_request',
    { video_data_local_send_first: { video_data_local_send_stream_type: -1 } }],
  ['video status', 'r_on_audio_video_state_changed_16_request', { remote_data_video_state_update: {
    remote_video_stream_type: 1, audio_video_status_type: 2, audio_video_changed_reason: -1 },
  remote_user_id: 'peer-d' }],
  ['audio status', 'r_on_audio_video_state_changed_16_request', { remote_data_audio_state_update: {
    audio_video_status_type: -1, audio_video_changed_reason: 6 }, remote_user_id: 'peer-d' }],
  ['video size', 'r_on_audio_video_state_changed_16_request', { remote_data_user_video_size_changed: {
    remote_video_stream_type: 0, width_new: 1280, height_new: 720 }, remote_user_id: 'peer-d' }],
  ['quality', 'r_on_quality_statistic_17_request', { tencent_data_network_quality: {
    info_local_quality: q(1), info_remote_quality: q(2, 'peer-e'), remote_quality_count: 3 } }, true],
  ['quality alone', 'r_on_quality_statistic_17_request', { tencent_data_network_quality: {
    info_local_quality: q(-1, 'me'), remote_quality_count: 0 } }, true],
  ['statistics', 'r_on_quality_statistic_17_request', { tencent_data_statistic: {
    appCpu: 11, systemCpu: 22, upLoss: 3, downLoss: 4, rtt: 55, gatewayRtt: 66, sentBytes: 7,
    receivedBytes: 123456,
    localStatisticsArray: [{ width: 320, height: 180, frameRate: 15, videoBitrate: 400,
      audioSampleRate: 48000, audioBitrate: 64, streamType: 2, audioCaptureState: 1 }],
    remoteStatisticsArray: [{ userId: 'peer-h', audioPacketLoss: 1, videoPacketLoss: 2, width: 640,
      height: 480, frameRate: 30, videoBitrate: 900, audioSampleRate: 44100, audioBitrate: 32,
      jitterBufferDelay: 40, point2PointDelay: 80, audioTotalBlockTime: 5, audioBlockRate: 6,
      videoTotalBlockTime: 7, videoBlockRate: 8, finalLoss: 9, streamType: -1 }] } }, true],
  ['speed test', 'r_on_quality_statistic_17_request', { tencent_data_speed_test_result: {
    success: true, errMsg: 'fine', ip: '10.0.0.1', quality: 3, upLostRate: 0.5, downLostRate: 0.25,
    rtt: 31, availableUpBandwidth: 2000, availableDownBandwidth: 3000 } }, true],
  ['connection lost', 'r_on_cloud_connected_18_request', { cloud_data_connect_lost: {} }],
  ['reconnect', 'r_on_cloud_connected_18_request', { cloud_data_try_reconnect: {} }],
  ['recovery', 'r_on_cloud_connected_18_request', { cloud_data_connect_recovery: {} }],
  ['camera ready', 'r_on_tencent_device_state_changed_19_request', { camera_data_state_ready: {} }],
  ['mic ready', 'r_on_tencent_device_state_changed_19_request', { micro_data_phone_ready: {} }],
  ['volumes', 'r_on_tencent_device_state_changed_19_request', { user_data_verez_volume: {
    user_volume_array: [{ userId: 'peer-i', volume: 40, vad: 1 }, { volume: 7, vad: 0 }], totalVolume: 47 } }, true],
  ['volumes none', 'r_on_tencent_device_state_changed_19_request',
    { user_data_verez_volume: { totalVolume: 3 } }, true],
  ['device change', 'r_on_tencent_device_state_changed_19_request', { desktop_data_state: {
    device_data_state_changed: { device_id: 'cam-1', device_type: 2, device_state: -1 } } }],
  ['capture volume', 'r_on_tencent_device_state_changed_19_request', { desktop_data_state: {
    audio_data_device_capture_volume_changed: { volume: 60, muted: true } } }],
  ['playout volume', 'r_on_tencent_device_state_changed_19_request', { desktop_data_state: {
    audio_data_device_play_out_volume_changed: { volume: 70, muted: false } } }],
  ['loopback error', 'r_on_tencent_device_state_changed_19_request', { desktop_data_state: {
    system_data_audio_loop_back_error_only_mac: { error_code: -1307 } } }],
  ['test mic', 'r_on_tencent_device_state_changed_19_request',
    { desktop_data_state: { test_data_micro_phone_volume: { volume: 12 } } }],
  ['test speaker', 'r_on_tencent_device_state_changed_19_request',
    { desktop_data_state: { test_data_speaker_volume: { volume: 13 } } }],
  ['publish start', 'r_on_media_stream_event_22_request',
    { on_start_publish_media_stream_10_data: { task_id: 'task-1', code: 0, message: '' } }],
  ['publish update', 'r_on_media_stream_event_22_request',
    { on_update_publish_media_stream_11_data: { task_id: 'task-1', code: -3321, message: 'bad' } }],
  ['publish stop', 'r_on_media_stream_event_22_request',
    { on_stop_publish_media_stream_12_data: { task_id: 'task-1', code: 0, message: 'gone' } }],
  ['screen started', 'r_on_screen_capture_event_20_request', { screen_data_capture_started: {} }],
  ['screen paused', 'r_on_screen_capture_event_20_request', { screen_data_capture_paused: { reason: 2 } }],
  ['screen resumed', 'r_on_screen_capture_event_20_request', { screen_data_capture_resumed: { reason: 3 } }],
  ['screen stopped', 'r_on_screen_capture_event_20_request', { screen_data_capture_stopped: { reason: 1 } }],
  ['record begin', 'r_on_record_event_23_request',
    { on_record_begin_10_data: { error_code_data: -1, storage_file_path: '/tmp/a.mp4' } }],
  ['recording', 'r_on_record_event_23_request',
    { on_record_process_11_data: { duration_micro_sec: '2500000', storage_file_path: '/tmp/a.mp4' } }],
  ['record fragment', 'r_on_record_event_23_request',
    { on_record_fragment_12_data: { storage_file_path: '/tmp/b.mp4' } }],
  ['record complete', 'r_on_record_event_23_request',
    { on_record_complete_13_data: { error_code_data: 0, storage_file_path: '/tmp/a.mp4' } }],
  ['music start', 'r_on_effect_event_21_request', { on_start_12_data: { music_id: 7, error_code: -4001 } }],
  ['music progress', 'r_on_effect_event_21_request',
    { on_play_process_13_data: { music_id: 7, current_position_ms: '1500', duration_position_ms: '9000' } }],
  ['music complete', 'r_on_effect_event_21_request', { on_complete_14_data: { music_id: 7, error_code: 0 } }],
  ['preload progress', 'r_on_effect_event_21_request', { load_process_10_data: { music_id: 8, process: 40 } }],
  ['preload error', 'r_on_effect_event_21_request', { load_error_11_data: { music_id: 8, error_code: -4005 } }],
];

const cases = {
  // Each event in turn: the page gets exactly its command, stamped, and answers it.
  async table() {
    const host = startHost(['--log-level=trace']);
    try {
      const { engine, page } = await openPage(host, 'render-page-table');
      for (const [name, alternative, fields] of table) {
        host.child.stdin.write(`fire ${name}\n`);
        const command = await nextCommand(page);
        assert.deepEqual(Object.keys(command.render), [alternative], name);
        assert.deepEqual(command.render[alternative],
          { ...fields, engine_pointer_info: { engine_pointer: engine, instance_index: 0 } }, name);
        answerRender(page, command);
      }
      const released = await host.count(/render context released, live contexts: (\d+)/, table.length);
      const out = host.out;
      host.child.stdin.write('exit\n');
      await host.ended;
      const quiet = table.map(([, , , isQuiet]) => (isQuiet ? 'TRACE' : 'INFO'));
      assert.deepEqual(levels(out, 'send to_render_request from tencent live native:'), quiet);
      assert.deepEqual(levels(out, 'receive to_render_response in tencent live native:').sort(),
        [...quiet].sort());
      assert.equal(released[released.length - 1][1], '0', out);
      assert.doesNotMatch(out, /process_to_tencent_render_response_closure err/);
      await page.close();
    } finally {
      host.child.kill('SIGKILL');
    }
  },

  // Two instances of one root: one report to each gives two commands with the root's stamp and
  // the two indexes.
  async instances() {
    const host = startHost(['--log-level=info']);
    try {
      const { engine, page } = await openPage(host, 'render-page-instances');
      host.child.stdin.write('expand\n');
      await host.line(/expanded\n/);
      host.child.stdin.write('fire exit\n');
      const stamps = [];
      for (let n = 0; n < 2; n += 1) {
        const command = await nextCommand(page);
        const exit = command.render.r_on_room_event_12_request;
        assert.deepEqual(exit.exit_room_data, { exit_room_reason: 2 });
        stamps.push(exit.engine_pointer_info);
        answerRender(page, command);
      }
      stamps.sort((a, b) => a.instance_index - b.instance_index);
      assert.deepEqual(stamps, [{ engine_pointer: engine, instance_index: 0 },
        { engine_pointer: engine, instance_index: 1 }]);
      host.child.stdin.write('exit\n');
      await host.ended;
      await page.close();
    } finally {
      host.child.kill('SIGKILL');
    }
  },

  // A page that answers with another command set, one that stays silent past the one-second
  // deadline and one that answers: each send's context is released once, the silent one's
  // through the answer handler's no-data path.
  async abandon() {
    const host = startHost(['--log-level=info', '--web-socket-request-deadline-sec=1']);
    try {
      const { page } = await openPage(host, 'render-page-abandon');
      host.child.stdin.write('fire user enter\n');
      answerRender(page, await nextCommand(page), 'other');
      host.child.stdin.write('fire exit\n');
      await nextCommand(page);
      host.child.stdin.write('fire screen started\n');
      answerRender(page, await nextCommand(page));
      const released = await host.count(/render context released, live contexts: (\d+)/, 3);
      const out = host.out;
      host.child.stdin.write('exit\n');
      await host.ended;
      assert.equal(released[released.length - 1][1], '0', out);
      const noData = [...out.matchAll(/process_to_tencent_render_response_closure err: [^]*?to proto slice err: (-?\d+)/g)];
      assert.deepEqual(noData.map((m) => m[1]), ['-1003'], out);
      // The hub turns the answer of another set into the command's failed answer.
      assert.match(out, /render page reply refused for event 13: reply of another command set/);
      await page.close();
    } finally {
      host.child.kill('SIGKILL');
    }
  },
};

runCase(cases);
