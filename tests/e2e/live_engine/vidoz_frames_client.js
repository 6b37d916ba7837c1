'use strict';
// The interface's side of the live Vidoz frame case: `node vidoz_frames_client.js <root>` with
// HUB_CLIENT, PROTO_ROOT, PROTOC, FRAME_READER and FRAME_PATTERN (the reading program and the
// stand-in whose pattern it checks). It makes an engine, has command 27 create the channels of
// the first camera and of remote users 7 and 8, starts the camera and joins a channel (whose
// users 7 and 8 send video), then runs one reading process per channel at once on the reader
// information of command 27's answer, removes user 8's channel with command 25, reads user 7's
// channel once more, has command 27 make user 8's anew and command 40 capture the camera's
// channel as PNG into <root>/frames-capture.png (and an empty list of channels). It prints every
// answer as protoc decodes it after "=== <case name>", each reader's summary after
// "read <channel>: ", then exits 0.

const fs = require('fs');
const path = require('path');
const { execFile } = require('child_process');
const { promisify } = require('util');
const { LiveEngineClient, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

const camera = { vidoz_data_memory_info: { vidoz_device_field: 1 } };
const user = (id) => ({ vidoz_data_memory_info: { vidoz_remote_user_id_field: id } });
const channels = [['camera', camera], ['user 7', user(7)], ['user 8', user(8)]];

runClient(async () => {
  const client = await LiveEngineClient.open(process.argv[2], 'live-vidoz-frames');
  const readerInfo = client.M.root.lookupType(
    'generic_shared.defined_ident.proto_reader_necessary_info.ProtoReaderNecessaryInfo');
  const send = (name, request) => client.shown(name, 'vidoz', request);
  const read = async (name, hex, count) => {
    const { stdout } = await promisify(execFile)(process.env.FRAME_READER,
      [process.env.FRAME_PATTERN, hex, String(count)], { maxBuffer: 64 << 20 });
    // The reader's own summary among the frame channel library's console records.
    const summary = stdout.split('\n').filter((line) => /^(frames|stuck|error) /.test(line));
    process.stdout.write(`read ${name}: ${summary.join(' | ')}\n`);
  };

  const made = await send('alloc', { a_alloc_rtc_engine_13_request: { app_id: 'app-frames' } });
  const engine = made.a_alloc_rtc_engine_13_response?.success_vidoz_13_response?.engine_ptr;
  const readers = [];
  for (const [name, ident] of channels) {
    const answer = await send(`channel ${name}`, { a_alloc_shared_memory_27_request: {
      engine_ptr: engine, shared_memory_field: ident } });
    const info = answer.a_alloc_shared_memory_27_response?.success_vidoz_27_response
      ?.reader_insert_result?.new_reader_necessary_info;
    if (!info) throw new Error(`no reader information for ${name}`);
    readers.push([name, Buffer.from(readerInfo.encode(readerInfo.fromObject(info)).finish())
      .toString('hex')]);
  }
  await send('camera', { a_start_video_camera_20_request: { engine_ptr: engine, width: 320,
    height: 240, frame_rate: 15, index: 1, device_id: 'standin-camera-a' } });
  await send('join', { a_join_channel_17_request: { engine_ptr: engine, token: 'frames-token',
    join_info: { channel_name: 'room', user_id: 1 }, join_option_field: {} } });
  await Promise.all(readers.map(([name, hex]) => read(name, hex, 5)));
  await send('remove user 8', { a_remove_shared_memory_25_request: { engine_ptr: engine,
    removing_shared_memory_ident: user(8) } });
  // User 8 goes on sending while user 7's channel is read again.
  await read('user 7 again', readers[1][1], 5);
  await send('channel user 8 again', { a_alloc_shared_memory_27_request: { engine_ptr: engine,
    shared_memory_field: user(8) } });
  // The camera's channel as PNG (40), kept for the test; an empty list still reaches the hub.
  const captured = await send('capture', { a_capture_frame_to_png_buffer_40_request: {
    engine_ptr: engine, capturing_shared_memory_ident: [camera] } });
  const element = captured.a_capture_frame_to_png_buffer_40_response?.success_vidoz_40_response
    ?.image_png_array_message?.image_png_vec_result?.[0];
  const png = element?.proto_image_png_with_rotation_buffer?.proto_image_png_buffer;
  if (png) fs.writeFileSync(path.join(process.argv[2], 'frames-capture.png'), png);
  await send('capture none', { a_capture_frame_to_png_buffer_40_request: { engine_ptr: engine } });
  await client.close();
});
