'use strict';
// The interface's side of the live Tencent events: `node tencent_render_events_client.js <root>`
// with HUB_CLIENT, PROTO_ROOT, PROTOC and TRTC_ROOM_PEER. As the render page (client type 1) it
// makes an engine root with one instance (26, 25), enters room 88 as "teacher" (18) and answers
// every render command the engine sends (the client's own rule); a stand-in peer "student" with its camera on then joins
// the room. It prints one line per render command of interest after "=== render" and exits 0.

const path = require('path');
const { spawn } = require('child_process');
const { LiveEngineClient, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

runClient(async () => {
  const client = await LiveEngineClient.open(process.argv[2], 'live-tencent-events-page');
  const field = 'to_tencent_live_client_request_data';
  const { answer: made } = await client.request('alloc', field,
    { a_alloc_tencent_live_engine_26_request: { face_category_enum: 1 } });
  const engine = made.to_target_data.to_tencent_live_client_response_data
    .a_alloc_tencent_live_engine_26_response.success_tencent_live_26_response.engine_pointer;
  await client.request('expand', field, { a_instance_expand_25_request: { engine_pointer: engine,
    instance_expand_request_10_data: { expand_size: 1 } } });
  await client.request('enter', field, { a_room_enter_leave_tencent_18_request: {
    engine_pointer_info: { engine_pointer: engine, instance_index: 0 },
    enter_room_parameter_field: { enter_room_parameter: { sdk_app_id: 1400, user_id: 'teacher',
      user_sig: 'secret-signature-teacher', room_id: 88 } } } });
  const entered = await client.renderWhere((c) => c.r_on_room_event_12_request);
  const room = entered.r_on_room_event_12_request;
  const stamp = (c) => `engine ${c.engine_pointer_info.engine_pointer === engine ? 'root' : 'other'}` +
    ` index ${c.engine_pointer_info.instance_index}`;
  process.stdout.write(`=== render 12 elapsed ${room.enter_room_data.elapsed_time_ms_enter_room > 0}` +
    ` ${stamp(room)}\n`);
  const peer = spawn(process.env.TRTC_ROOM_PEER, ['88', 'student', '--camera'],
    { stdio: ['pipe', 'ignore', 'inherit'] });
  try {
    const joined = (await client.renderWhere((c) => c.r_on_room_user_event_13_request?.enter_user_room_data))
      .r_on_room_user_event_13_request;
    process.stdout.write(`=== render 13 ${joined.room_user_id} ${stamp(joined)}\n`);
    const video = (await client.renderWhere((c) => c.r_on_remote_user_publish_changed_14_request?.video_data_publish))
      .r_on_remote_user_publish_changed_14_request;
    process.stdout.write(`=== render 14 ${video.stream_user_id} available ${video.available} ${stamp(video)}\n`);
  } finally {
    peer.stdin.end('exit\n');
  }
  await client.close();
});
