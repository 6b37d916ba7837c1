'use strict';
// The interface's side of the live Tencent frame case: `node tencent_frames_client.js <root>`
// with HUB_CLIENT, PROTO_ROOT, PROTOC, FRAME_READER and FRAME_PATTERN (the reading program and
// the stand-in whose pattern it checks). It makes an engine root (26) and one instance (25),
// allocates the camera's channel of instance 0 (15), starts the preview (12), runs one reading
// process on the reader information of 15's answer, then captures the channel as PNG (17) into
// <root>/frames-capture.png. It prints every answer as protoc decodes it after "=== <case name>",
// the reader's summary after "read camera: ", and exits 0.

const fs = require('fs');
const path = require('path');
const { execFile } = require('child_process');
const { promisify } = require('util');
const { LiveEngineClient, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

const root = process.argv[2];
const at = (engine, index) => ({ engine_pointer: engine, instance_index: index });
const camera = { tencent_data_memory_info: { instance_index: 0, tencent_device_field: 14 } };

runClient(async () => {
  const client = await LiveEngineClient.open(root, 'live-tencent-frames');
  const readerInfo = client.M.root.lookupType(
    'generic_shared.defined_ident.proto_reader_necessary_info.ProtoReaderNecessaryInfo');
  const send = (name, request) => client.shown(name, 'tencent', request);

  const made = await send('alloc', { a_alloc_tencent_live_engine_26_request: {
    face_category_enum: 1 } });
  const engine = made.a_alloc_tencent_live_engine_26_response?.success_tencent_live_26_response
    ?.engine_pointer;
  await send('expand', { a_instance_expand_25_request: { engine_pointer: engine,
    instance_expand_request_10_data: { expand_size: 1 } } });
  const channel = await send('channel', { a_alloc_shared_memory_tencent_15_request: {
    engine_pointer: engine, shared_memory_field: camera } });
  const info = channel.a_alloc_shared_memory_tencent_15_response?.success_tencent_live_15_response
    ?.reader_insert_result?.new_reader_necessary_info;
  if (!info) throw new Error('no reader information for the camera');
  await send('preview', { a_change_video_view_state_12_request: {
    engine_pointer_info: at(engine, 0), start_data_local_preview: {} } });

  const hex = Buffer.from(readerInfo.encode(readerInfo.fromObject(info)).finish()).toString('hex');
  const { stdout } = await promisify(execFile)(process.env.FRAME_READER,
    [process.env.FRAME_PATTERN, hex, '10'], { maxBuffer: 64 << 20 });
  // The reader's own summary among the frame channel library's console records.
  const summary = stdout.split('\n').filter((line) => /^(frames|stuck|error) /.test(line));
  process.stdout.write(`read camera: ${summary.join(' | ')}\n`);

  const captured = await send('capture', { a_capture_frame_to_png_buffer_tencent_17_request: {
    engine_pointer: engine, capturing_shared_memory_ident: [camera] } });
  const element = captured.a_capture_frame_to_png_buffer_tencent_17_response
    ?.success_tencent_live_17_response?.image_png_array_message?.image_png_vec_result?.[0];
  const png = element?.proto_image_png_with_rotation_buffer?.proto_image_png_buffer;
  if (!png) throw new Error('no picture of the camera');
  fs.writeFileSync(path.join(root, 'frames-capture.png'), png);
  await client.close();
});
