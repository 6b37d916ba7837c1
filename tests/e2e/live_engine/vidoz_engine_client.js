'use strict';
// The interface's side of the live Vidoz case: `node vidoz_engine_client.js <root>` with
// HUB_CLIENT, PROTO_ROOT and PROTOC. It finds the live engine's hub through the port file under
// the work root, joins it as a `ws` client and sends one table of Vidoz commands in order, each as
// a code-2 packet, the engine's handle taken from the first command 13's answer. It prints every
// answer as protoc decodes it after a line "=== <case name>", then exits 0.

const path = require('path');
const { pictureServer } = require('./picture_server');
const { LiveEngineClient, decodeText, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

const room = { channel_name: 'room', user_id: 7 };
const side = { channel_name: 'side', user_id: 9 };
const size = (width, height) => ({ width, height });
const shareParameter = { width: 1280, height: 720, frame_rate: 15, bit_rate: 0,
  capture_mouse: true, window_focus: false };

// A watermark addition of the picture at `url` in one fit mode.
const watermark = (e, url, fit) => ({ a_water_vidoz_mark_config_39_request: { engine_ptr: e,
  add_command_water_mark_data: { visible_in_preview: true, ...fit,
    image_water_mark_field_data: { img_url: url } } } });
const byRatio = { image_radio_mode_field_data: { x_radio: 0.5, y_radio: 0.25, width_radio: 0.2 } };
const byPosition = { cover_position_mode_field_data: {
  position_in_landscape_mode: { x: 1, y: 2, width: 30, height: 40 },
  position_in_portrait_mode: { x: 3, y: 4, width: 50, height: 60 } } };

// Each case: its name and its request, given the engine's handle and the picture server's base.
const cases = [
  ['alloc 8192', () => ({ a_alloc_rtc_engine_13_request: { app_id: 'app-e2e',
    init_video_manager: true, init_audio_manager: true, log_file_vidoz_size_kb: 8192 } })],
  ['alloc default', () => ({ a_alloc_rtc_engine_13_request: { app_id: 'app-e2e' } })],
  ['version', () => ({ a_get_version_10_request: {} })],
  ['debug', () => ({ a_debug_message_11_request: { debug_message: 'ping' } })],
  ['role', (e) => ({ a_set_client_role_14_request: { engine_ptr: e, target_client_role: 1 } })],
  ['join', (e) => ({ a_join_channel_17_request: { engine_ptr: e, token: 'secret-e2e-token',
    join_info: room, join_option_field: { o_10_publish_camera_track: true,
      o_36_token: 'secret-e2e-option' } } })],
  ['join ex', (e) => ({ a_join_channel_17_request: { engine_ptr: e, token: 'secret-e2e-token',
    join_info_ex: side, join_option_field: {} } })],
  ['update', (e) => ({ a_update_channel_media_option_21_request: { engine_ptr: e,
    channel_media_option_field: { o_12_publish_micro_phone_track: true } } })],
  ['leave ex', (e) => ({ a_leave_channel_22_request: { engine_ptr: e, channel_user_info: side } })],
  ['video', (e) => ({ a_enable_video_15_request: { engine_ptr: e, enable_data_video: true } })],
  ['audio', (e) => ({ a_enable_audio_16_request: { engine_ptr: e,
    mute_local_audio_stream: true } })],
  ['camera', (e) => ({ a_start_video_camera_20_request: { engine_ptr: e, width: 320,
    height: 240, frame_rate: 15, index: 1, device_id: 'standin-camera-a' } })],
  ['camera stop', (e) => ({ a_stop_camera_capture_24_request: { engine_ptr: e,
    camera_index_field: 1 } })],
  ['screen sources', (e) => ({ a_get_screen_capture_source_18_request: { engine_ptr: e,
    icon_size: size(16, 16), thumb_size: size(32, 18), image_buffer_response: false } })],
  ['screen', (e) => ({ a_start_screen_capture_19_request: { engine_ptr: e,
    capture_screen_classical: { display_id: 1, region_rectangle_classical: { x: 0, y: 0,
      width: 0, height: 0 }, screen_parameter_capture: shareParameter } } })],
  ['screen stop', (e) => ({ a_stop_screen_capture_23_request: { engine_ptr: e,
    screen_index_field: 1 } })],
  ['loopback', (e) => ({ a_config_loop_back_record_26_request: { engine_ptr: e,
    switch_command_field: { enable_loop_back: true, device_name: 'Stand-in Speaker' } } })],
  ['loopback unknown device', (e) => ({ a_config_loop_back_record_26_request: { engine_ptr: e,
    switch_command_field: { enable_loop_back: true, device_name: 'nowhere' } } })],
  ['volume reports', (e) => ({ a_enable_audio_volume_indication_28_request: { engine_ptr: e,
    interval_ms: 200, smooth: 3 } })],
  ['mute remote', (e) => ({ a_mute_remote_stream_29_request: { engine_ptr: e,
    audio_user_id: 11, mute: true } })],
  ['parameters', (e) => ({ a_set_engine_parameter_34_request: { engine_ptr: e,
    parameter_string: '{"che.video.fps":15}' } })],
  ['encoder', (e) => ({ a_set_video_encode_configuration_36_request: { engine_ptr: e,
    codec_type_field: 2, width: 640, height: 360, frame_rate: 15, bit_rate: 800,
    min_bit_rate: 200, orientation_mode_enum_field: 0, degradation_preference_field: 0,
    mirror_mode_type_field: 2 } })],
  ['orientation', (e) => ({ a_set_video_device_orientation_37_request: { engine_ptr: e,
    video_source_type_field: 1, video_orientation_field: 90, video_device_enum: 1 } })],
  ['camera config', (e) => ({ a_camera_device_config_44_request: { engine_ptr: e,
    camera_set_capture_configuration_field_command: { camera_device_id: 'standin-camera-b',
      pixel_size_data: size(640, 480), frame_per_second: 30,
      follow_encode_dimension_ratio: false } } })],
  ['watermark ratio', (e, base) => watermark(e, `${base}/mark.png`, byRatio)],
  ['watermark position', (e, base) => watermark(e, `${base}/mark.png`, byPosition)],
  ['watermark page', (e, base) => watermark(e, `${base}/missing`, byRatio)],
  ['watermark clear', (e) => ({ a_water_vidoz_mark_config_39_request: { engine_ptr: e,
    clear_command_water_mark_data: {} } })],
  ['watermark clear left channel', (e) => ({ a_water_vidoz_mark_config_39_request: {
    engine_ptr: e, clear_command_water_mark_data: {}, water_mark_channel_ex_info: side } })],
  ['sdk build', () => ({ a_get_vidoz_version_42_request: {} })],
  ['dual stream mode 7', (e) => ({ a_set_vidoz_multiple_stream_43_request: { engine_ptr: e,
    set_data_message_dual_stream_mode_or_ex: { stream_enum_data_mode: 7 } } })],
  ['custom track', (e) => ({ a_create_custom_video_track_45_request: { engine_ptr: e } })],
  ['custom capture', (e) => ({ a_custom_video_capture_47_request: { engine_ptr: e,
    video_track_id: 1, fps: 30 } })],
  ['custom capture again', (e) => ({ a_custom_video_capture_47_request: { engine_ptr: e,
    video_track_id: 1 } })],
  ['custom capture stop', (e) => ({ a_custom_video_capture_47_request: { engine_ptr: e,
    video_track_id: 1, enable: false } })],
  ['custom track destroy', (e) => ({ a_destroy_custom_video_track_46_request: { engine_ptr: e,
    video_track_id: 1 } })],
  // Left running: the release ends it.
  ['custom capture at release', (e) => ({ a_custom_video_capture_47_request: { engine_ptr: e,
    video_track_id: 2 } })],
  ['free', (e) => ({ a_free_vidoz_live_engine_38_request: { engine_ptr: e } })],
  ['free again', (e) => ({ a_free_vidoz_live_engine_38_request: { engine_ptr: e } })],
  ['custom capture released', (e) => ({ a_custom_video_capture_47_request: { engine_ptr: e,
    video_track_id: 2, enable: false } })],
];

runClient(async () => {
  const server = await pictureServer([]);
  const base = `http://127.0.0.1:${server.address().port}`;
  const client = await LiveEngineClient.open(process.argv[2], 'live-vidoz-page');
  let engine = '0';
  for (const [name, request] of cases) {
    const { data, answer } = await client.request(name, 'to_vidoz_live_client_request_data',
      request(engine, base));
    const made = answer.to_target_data?.to_vidoz_live_client_response_data
      ?.a_alloc_rtc_engine_13_response?.success_vidoz_13_response;
    if (made && engine === '0') engine = made.engine_ptr;
    process.stdout.write(`=== ${name}\n${decodeText(data)}`);
  }
  server.close();
  await client.close();
});
