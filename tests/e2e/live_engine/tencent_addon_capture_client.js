'use strict';
// The interface's side of the live Tencent custom capture of a raw screen segment written by the
// frame-reader add-on: `node tencent_addon_capture_client.js <root>` with HUB_CLIENT,
// PROTO_ROOT, PROTOC, FRAME_READER_ADDON (the built .node) and RAW_SCREEN_SEGMENT_PY (a reader of
// segments through Python's mmap). It makes an engine root (26) and one instance (25), writes an
// 8 x 8 frame holding every byte value once into the segment of the engine and instance 0 with
// `m_closure_write_shm_raw`, keeps those bytes in <root>/js-frame.bin, prints what Python and
// `m_closure_read_shm_raw` read of the segment, starts the custom capture of that segment (31),
// waits until the cloud took three frames (its newest is in "trtc-custom-frame.bgra" below the
// root), stops it (31) and removes the segment. Every answer is printed as protoc decodes it
// after "=== <case name>"; it exits 0.

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { LiveEngineClient, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));
const addon = require(process.env.FRAME_READER_ADDON);

const root = process.argv[2];
const at = (engine, index) => ({ engine_pointer: engine, instance_index: index });
const kWidth = 8;
const kHeight = 8;

// The count of frames the cloud took, from its newest custom frame's file below the root.
function customFrameCount() {
  const found = fs.readdirSync(root, { recursive: true })
    .find((name) => path.basename(name) === 'trtc-custom-frame.bgra');
  if (!found) return 0;
  const head = fs.readFileSync(path.join(root, found)).toString('latin1').split('\n')[0];
  return Number(/ count (\d+)$/.exec(head)?.[1] ?? 0);
}

async function waitCustomFrames(count) {
  const deadline = Date.now() + 60000;
  while (customFrameCount() < count) {
    if (Date.now() > deadline) throw new Error(`the cloud took fewer than ${count} custom frames`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

runClient(async () => {
  const addonRoot = path.join(root, 'addon');
  fs.mkdirSync(addonRoot, { recursive: true });
  addon.m_closure_alloc_reader_manager(addonRoot, 'live-capture', 'info', false);

  const client = await LiveEngineClient.open(root, 'live-tencent-addon-capture');
  const send = (name, request) => client.shown(name, 'tencent', request);

  const made = await send('alloc', { a_alloc_tencent_live_engine_26_request: {
    face_category_enum: 1 } });
  const engine = made.a_alloc_tencent_live_engine_26_response?.success_tencent_live_26_response
    ?.engine_pointer;
  await send('expand', { a_instance_expand_25_request: { engine_pointer: engine,
    instance_expand_request_10_data: { expand_size: 1 } } });
  const key = Number(engine);
  if (!Number.isSafeInteger(key)) throw new Error(`engine pointer ${engine} is not exact`);

  const pixels = Buffer.alloc(kWidth * kHeight * 4);
  for (let i = 0; i < pixels.length; ++i) pixels[i] = 255 - i;
  fs.writeFileSync(path.join(root, 'js-frame.bin'), pixels);
  addon.m_closure_write_shm_raw({ width: kWidth, height: kHeight, buffer: pixels,
    enginePointer: key, instanceIndex: 0 });
  const segment = `veltrano_screen_${key.toString(16)}_0`;
  try {
    const outside = Object.fromEntries(execFileSync('python3',
      [process.env.RAW_SCREEN_SEGMENT_PY, 'read', segment], { encoding: 'utf8' })
      .trim().split('\n').map((line) => line.split(' ')));
    process.stdout.write(`=== python\nsize ${outside.size} width ${outside.width} height ` +
      `${outside.height} marker ${outside.marker} pixels ` +
      `${outside.pixels === pixels.toString('hex') ? 'equal' : outside.pixels}\n`);
    const read = { enginePointer: key, instanceIndex: 0 };
    addon.m_closure_read_shm_raw(read);
    process.stdout.write(`=== read back\nsize ${read.width}x${read.height} pixels ` +
      `${Buffer.compare(Buffer.from(read.buffer), pixels) === 0 ? 'equal' : 'differ'}\n`);

    await send('capture', { a_custom_video_capture_31_request: {
      engine_pointer_info: at(engine, 0), enable: true, fps: 30, stream_type: 0 } });
    await waitCustomFrames(3);
    await send('stop', { a_custom_video_capture_31_request: {
      engine_pointer_info: at(engine, 0), enable: false, stream_type: 0 } });
  } finally {
    fs.rmSync(path.join('/dev/shm', segment), { force: true });
  }
  await client.close();
});
