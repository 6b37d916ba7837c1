'use strict';
// The interface's side of the live Tencent preview read by the frame-reader add-on:
// `node tencent_addon_preview_client.js <root>` with HUB_CLIENT, PROTO_ROOT, PROTOC and
// FRAME_READER_ADDON (the built .node). It makes an engine root (26) and one instance (25),
// allocates the camera's channel of instance 0 (15) and starts the preview (12); then, in this
// node process, the add-on opens a reader from the reader information of 15's answer and reads
// frame objects until it has seen ten different frames, each checked against the cloud's camera
// pattern of the number it carries. It prints every answer as protoc decodes it after
// "=== <case name>", then "read camera: frames <n> size <w>x<h> bad <off the pattern>
// backwards <steps back>", and exits 0.

const fs = require('fs');
const path = require('path');
const { LiveEngineClient, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));
const { frameNumber, onPattern } = require(path.join(process.env.HUB_CLIENT, 'standin_patterns'));
const addon = require(process.env.FRAME_READER_ADDON);

const root = process.argv[2];
const at = (engine, index) => ({ engine_pointer: engine, instance_index: index });
const camera = { tencent_data_memory_info: { instance_index: 0, tencent_device_field: 14 } };
const kFrames = 10;

// Reads the reader's newest frame until `count` different ones were seen.
async function readFrames(address, count) {
  const frame = {};
  const seen = { frames: 0, width: 0, height: 0, bad: 0, backwards: 0 };
  let last = -1;
  const deadline = Date.now() + 60000;
  while (seen.frames < count) {
    if (Date.now() > deadline) throw new Error(`only ${seen.frames} camera frames`);
    addon.m_closure_reader_set_data_copied(address, frame);
    if (!('m_read_error' in frame)) {
      const bytes = frame.m_array_buffer_data;
      const number = frameNumber(bytes);
      if (number !== last) {
        if (number < last) ++seen.backwards;
        if (!onPattern('tencent', bytes, frame.m_width, frame.m_height, number)) ++seen.bad;
        seen.width = frame.m_width;
        seen.height = frame.m_height;
        ++seen.frames;
        last = number;
      }
    }
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  return seen;
}

runClient(async () => {
  const addonRoot = path.join(root, 'addon');
  fs.mkdirSync(addonRoot, { recursive: true });
  addon.m_closure_alloc_reader_manager(addonRoot, 'live-preview', 'info', false);

  const client = await LiveEngineClient.open(root, 'live-tencent-addon-preview');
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
  const address = addon.m_closure_create_reader_with_reader_info(hex);
  const seen = await readFrames(address, kFrames);
  addon.m_closure_remove_reader(address);
  process.stdout.write(`=== read camera\nframes ${seen.frames} size ${seen.width}x${seen.height} ` +
    `bad ${seen.bad} backwards ${seen.backwards}\n`);
  await client.close();
});
