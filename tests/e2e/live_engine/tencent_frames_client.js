'use strict';
// The interface's side of the live Tencent frame case: `node tencent_frames_client.js <root>`
// with HUB_SCRIPTS, PROTO_ROOT and PROTOC. It makes an engine root (26) and one instance (25),
// allocates the camera's channel of instance 0 (15), starts the preview (12) and writes the
// reader information of 15's answer to <root>/frames-reader-info.bin. Once the test has created
// <root>/frames-read, it captures the channel as PNG (17) into <root>/frames-capture.png. Every
// answer is printed as protoc decodes it after a line "=== <case name>"; it exits 0.

const fs = require('fs');
const path = require('path');
const protobuf = require(path.join(process.env.HUB_SCRIPTS, 'node_modules', 'protobufjs'));
const { LiveEngineClient, decodeText, runClient } =
  require(path.join(process.env.HUB_SCRIPTS, 'live_engine_client'));

const root = process.argv[2];
const at = (engine, index) => ({ engine_pointer: engine, instance_index: index });
const camera = { tencent_data_memory_info: { instance_index: 0, tencent_device_field: 14 } };

async function waitForFile(file, ms = 60000) {
  const deadline = Date.now() + ms;
  while (!fs.existsSync(file)) {
    if (Date.now() > deadline) throw new Error(`no ${file}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

runClient(async () => {
  const schema = new protobuf.Root();
  schema.resolvePath = (origin, target) => path.join(process.env.PROTO_ROOT, target);
  schema.loadSync('proto_google_orrin/generic_shared/defined_ident/proto_reader_necessary_info.proto',
    { keepCase: true });
  const ReaderInfo = schema.lookupType(
    'generic_shared.defined_ident.proto_reader_necessary_info.ProtoReaderNecessaryInfo');

  const client = await LiveEngineClient.open(root, 'live-tencent-frames-page');
  const send = async (name, request) => {
    const { data, answer } = await client.request(name, 'to_tencent_live_client_request_data',
      request);
    process.stdout.write(`=== ${name}\n${decodeText(data)}`);
    return answer.to_target_data?.to_tencent_live_client_response_data ?? {};
  };
  const made = await send('alloc', { a_alloc_tencent_live_engine_26_request: {
    face_category_enum: 1 } });
  const engine = made.a_alloc_tencent_live_engine_26_response.success_tencent_live_26_response
    .engine_pointer;
  await send('expand', { a_instance_expand_25_request: { engine_pointer: engine,
    instance_expand_request_10_data: { expand_size: 1 } } });
  const channel = await send('channel', { a_alloc_shared_memory_tencent_15_request: {
    engine_pointer: engine, shared_memory_field: camera } });
  const reader = channel.a_alloc_shared_memory_tencent_15_response.success_tencent_live_15_response
    .reader_insert_result.new_reader_necessary_info;
  await send('preview', { a_change_video_view_state_12_request: {
    engine_pointer_info: at(engine, 0), start_data_local_preview: {} } });
  fs.writeFileSync(path.join(root, 'frames-reader-info.bin'),
    ReaderInfo.encode(ReaderInfo.fromObject(reader)).finish());

  await waitForFile(path.join(root, 'frames-read'));
  const captured = await send('capture', { a_capture_frame_to_png_buffer_tencent_17_request: {
    engine_pointer: engine, capturing_shared_memory_ident: [camera] } });
  const element = captured.a_capture_frame_to_png_buffer_tencent_17_response
    .success_tencent_live_17_response.image_png_array_message.image_png_vec_result[0];
  fs.writeFileSync(path.join(root, 'frames-capture.png'),
    element.proto_image_png_with_rotation_buffer.proto_image_png_buffer);
  await client.close();
});
