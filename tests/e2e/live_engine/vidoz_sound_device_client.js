'use strict';
// The interface's side of the live Vidoz devices and class sounds: `node
// vidoz_sound_device_client.js <root>` with HUB_CLIENT, PROTO_ROOT and PROTOC, the sound file
// at LIVE_VIDOZ_BELL. It joins the live engine's hub as a `ws` client and sends one table of
// Vidoz commands in order, the engine's handle taken from command 13's answer: the device lists,
// choices and a volume query, class sounds that share an SDK sound once the earlier one has
// finished (a case with `until` is sent again every 10 ms until its answer holds it, for at most
// 20 s), a stopped class sound played again, music mixing and the release. With
// LIVE_VIDOZ_TABLE "camera-denied" it sends only the camera questions that need the camera
// access. It prints every answer as protoc decodes it after a line "=== <case name>", then
// exits 0.

const path = require('path');
const { LiveEngineClient, decodeText, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

const bell = process.env.LIVE_VIDOZ_BELL;
const list = (e, kind) => ({ a_get_device_list_30_request: { engine_ptr: e,
  device_type_field_which: kind } });
const effect = (e, sub) => ({ a_effect_control_41_request: { engine_ptr: e, ...sub } });
const play = (id) => ({ play_effect_11_data: { sound_id: id, file_path: bell, loop_count: 0,
  play_pitch: 1, play_pan: 0, gain: 100 } });
const effectFailed = (answer) => answer.to_target_data?.to_vidoz_live_client_response_data
  ?.a_effect_control_41_response?.failed_vidoz_41_response;

// Each case: its name, its request given the engine's handle, and when to stop sending it.
const cases = [
  ['alloc', () => ({ a_alloc_rtc_engine_13_request: { app_id: 'app-e2e' } })],
  ['cameras', (e) => list(e, 1)],
  ['players', (e) => list(e, 2)],
  ['recorders', (e) => list(e, 3)],
  ['choose player', (e) => ({ a_set_current_device_31_request: { engine_ptr: e,
    current_device_id: { audio_play_device_id: 'spk-head' } } })],
  ['current player', (e) => ({ a_get_current_device_32_request: { engine_ptr: e,
    device_type_field: 2 } })],
  ['player volume', (e) => ({ a_set_audio_volume_33_request: { engine_ptr: e,
    get_play_back_device_volume_command_field_data: {} } })],
  ['preload 5', (e) => effect(e, { preload_audio_effect_10_data: { sound_id: 5,
    file_path: bell } })],
  ['play 5', (e) => effect(e, play(5))],
  ['preload 7 while 5 plays', (e) => effect(e, { preload_audio_effect_10_data: { sound_id: 7,
    file_path: bell } })],
  ['5 finished', (e) => effect(e, { get_effect_current_position_19_data: { sound_id: 5 } }),
    (answer) => effectFailed(answer) !== undefined],
  ['play 7 after 5', (e) => effect(e, play(7))],
  ['stop 5', (e) => effect(e, { stop_effect_14_data: { sound_id: 5 } })],
  ['play 5 stopped', (e) => effect(e, play(5))],
  ['mixing', (e) => ({ a_audio_mixing_control_35_request: { engine_ptr: e,
    start_command: { audio_file_path: bell, loop_back: false, cycle: 1 } } })],
  ['free', (e) => ({ a_free_vidoz_live_engine_38_request: { engine_ptr: e } })],
];

const cameraDenied = [
  cases[0],
  cases[1],
  ['current camera', (e) => ({ a_get_current_device_32_request: { engine_ptr: e,
    device_type_field: 1 } })],
  cases[2],
  cases[cases.length - 1],
];

runClient(async () => {
  const client = await LiveEngineClient.open(process.argv[2], 'live-vidoz-page');
  let engine = '0';
  const table = process.env.LIVE_VIDOZ_TABLE === 'camera-denied' ? cameraDenied : cases;
  for (const [name, request, until] of table) {
    let sent;
    const deadline = Date.now() + 20000;
    for (;;) {
      sent = await client.request(name, 'to_vidoz_live_client_request_data', request(engine));
      if (!until || until(sent.answer) || Date.now() > deadline) break;
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    const made = sent.answer.to_target_data?.to_vidoz_live_client_response_data
      ?.a_alloc_rtc_engine_13_response?.success_vidoz_13_response;
    if (made && engine === '0') engine = made.engine_ptr;
    process.stdout.write(`=== ${name}\n${decodeText(sent.data)}`);
  }
  await client.close();
});
