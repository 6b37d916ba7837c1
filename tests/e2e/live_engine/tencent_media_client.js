'use strict';
// The interface's side of the live Tencent media case: `node tencent_media_client.js <root>` with
// HUB_CLIENT, PROTO_ROOT and PROTOC. After an engine root (26) with one instance (25) it sends
// one table of the instance's video, audio, mute, room, screen, music, stream, recording and
// watermark commands in order, and prints every answer as protoc decodes it after
// "=== <case name>"; last, after "=== watermark gets", the paths its picture server was asked for.

const fs = require('fs');
const path = require('path');
const { pictureServer } = require('./picture_server');
const { LiveEngineClient, decodeText, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

const root = process.argv[2];
const at = (engine, index = 0) => ({ engine_pointer: engine, instance_index: index });
// Resolution 2 is none of the SDK's: the adapter falls back to 1080p (114).
const encoder = { video_resolution: 2, video_resolution_mode: 0, video_fps: 15,
  video_bit_rate: 4096, min_video_bit_rate: 512, enable_adjust_resolution: false };
const room = (user, signature) => ({ enter_room_parameter_field: {
  enter_room_parameter: { sdk_app_id: 1400, user_id: user, user_sig: signature, room_id: 41,
    role_field: 20 },
  enter_room_scene: 7 } });
const music = (id) => ({ music_info: { music_id: id, music_path: path.join(root, 'bell.wav'),
  loop_count: 0, publish: false, is_short_file: true, start_time_ms: 0, end_time_ms: 0 } });
const recording = (content, maxUs) => ({ audio_tencent_command_start_record_10_data: {
  audio_record_parameter_data: { audio_record_file_path: path.join(root, 'class.wav'),
    audio_content_record_enum_data: content, max_duration_micro_sec_per_file: maxUs } } });

// [case name, request field (none: an empty request), body beside the instance, instance index]
const cases = [
  ['request unset', null],
  ['encoder', 'a_change_video_view_state_12_request',
    { set_data_video_encode_parameter: encoder }],
  ['remote render', 'a_change_video_view_state_12_request',
    { set_remote_render_parameter: { user_id: 'student', stream_type: -1,
      remote_render_parameter: { rotation_data: 9, fill_mode_data: 4, mirror_data: 0 } } }],
  ['video unset', 'a_change_video_view_state_12_request', {}],
  ['audio empty', 'a_change_audio_state_13_request', { empty_command_either_field_data: {} }],
  ['audio quality', 'a_change_audio_state_13_request',
    { start_data_local_audio: { local_audio_quality: 0 } }],
  ['mute remote', 'a_mutable_video_stream_14_request',
    { mute_data_remote_video_stream: { user_id: 'student', video_stream_type_remote: -1,
      mute_remote: true } }],
  ['unknown index', 'a_change_video_view_state_12_request', { stop_data_local_preview: {} }, 4],
  ['enter signed', 'a_room_enter_leave_tencent_18_request',
    room('signed-user', 'secret-signature-of-the-class')],
  ['leave signed', 'a_room_enter_leave_tencent_18_request', { leave_room_parameter_field: {} }],
  ['enter unsigned', 'a_room_enter_leave_tencent_18_request', room('unsigned-user', '')],
  ['screen', 'a_screen_capture_tencent_19_request',
    { start_data_screen_capture: { screen_video_stream_type: 2, screen_parameter: encoder } }],
  ['leave', 'a_room_enter_leave_tencent_18_request', { leave_room_parameter_field: {} }],
  ['music stop', 'a_effect_playing_23_request', { stop_play_music_field_12_data: { music_id: 8 } }],
  ['music start stopped', 'a_effect_playing_23_request', { start_play_music_field_11_data: music(8) }],
  ['music start', 'a_effect_playing_23_request', { start_play_music_field_11_data: music(9) }],
  ['small stream', 'a_config_multiple_stream_28_request',
    { enable_data_small_video_stream: { is_enabled: true, target_video_parameter: encoder } }],
  ['record short', 'a_record_control_30_request', recording(5, 1999)],
  ['record stop', 'a_record_control_30_request',
    { audio_tencent_command_stop_record_11_data: {} }],
  ['record long', 'a_record_control_30_request', recording(2, 500000)],
];

// The watermark of stream 2 from a URL, and its removal.
const watermark = (url) => ({ tencent_video_water_stream_addition_or_remove_mark_type: 2,
  water_tencent_command_addition_field_data: { visible_in_tencent_preview: true,
    x_tencent_offset: 0.5, y_tencent_offset: 0.25, tencent_width_radio: 0.5,
    image_water_mark_tencent_field_data: { img_url: url } } });
const watermarkCases = (base) => [
  ['watermark', 'a_water_tencent_mark_config_29_request', watermark(`${base}/mark.png`)],
  ['watermark again', 'a_water_tencent_mark_config_29_request', watermark(`${base}/mark.png`)],
  ['watermark page', 'a_water_tencent_mark_config_29_request', watermark(`${base}/missing`)],
  ['watermark remove', 'a_water_tencent_mark_config_29_request',
    { tencent_video_water_stream_addition_or_remove_mark_type: 2,
      water_tencent_command_remove_field_data: {} }],
];

// A mono 16-bit WAV file of `ms` milliseconds of silence at 8 kHz.
function writeWav(file, ms) {
  const data = ms * 16;
  const head = Buffer.alloc(44);
  head.write('RIFF', 0); head.writeUInt32LE(36 + data, 4); head.write('WAVEfmt ', 8);
  head.writeUInt32LE(16, 16); head.writeUInt16LE(1, 20); head.writeUInt16LE(1, 22);
  head.writeUInt32LE(8000, 24); head.writeUInt32LE(16000, 28); head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34); head.write('data', 36); head.writeUInt32LE(data, 40);
  fs.writeFileSync(file, Buffer.concat([head, Buffer.alloc(data)]));
}

runClient(async () => {
  writeWav(path.join(root, 'bell.wav'), 250);
  const gets = [];
  const server = await pictureServer(gets);
  const client = await LiveEngineClient.open(root, 'live-tencent-media-page');
  const { answer: made } = await client.request('alloc', 'to_tencent_live_client_request_data',
    { a_alloc_tencent_live_engine_26_request: { face_category_enum: 1 } });
  const engine = made.to_target_data.to_tencent_live_client_response_data
    .a_alloc_tencent_live_engine_26_response.success_tencent_live_26_response.engine_pointer;
  await client.request('expand', 'to_tencent_live_client_request_data', {
    a_instance_expand_25_request: { engine_pointer: engine,
      instance_expand_request_10_data: { expand_size: 1 } } });
  const base = `http://127.0.0.1:${server.address().port}`;
  for (const [name, field, body, index] of [...cases, ...watermarkCases(base)]) {
    const request = field ? { [field]: { engine_pointer_info: at(engine, index), ...body } } : {};
    const { data } = await client.request(name, 'to_tencent_live_client_request_data', request);
    process.stdout.write(`=== ${name}\n${decodeText(data)}`);
  }
  process.stdout.write(`=== watermark gets\n${gets.join('\n')}\n`);
  process.stdout.write('===\n');
  server.close();
  await client.close();
});
