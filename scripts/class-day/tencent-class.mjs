// The class on the Tencent adapter. A stand-in peer of its own process, the student, sits in a
// room of the loopback room service with its camera on; an engine root with one instance enters
// the room as the teacher, and once the page has heard of the student's video the interface asks
// for the student's frame channel (15), starts its remote view (12), reads its frames and leaves
// the room (18); then the peer ends.

import { command, readerInfoHex } from './engine-commands.mjs';
import { watchFrames } from './frame-watch.mjs';

const kRoom = 701;
const kStudent = 'student';

// The student: its program, its arguments and the line it prints once it is in the room.
export const tencentPeer = { name: 'tencent-peer', program: 'trtc_room_peer',
  args: [String(kRoom), kStudent, '--camera'], seated: /^entered$/m, what: `"${kStudent}" in room ${kRoom}` };

export async function tencentClass({ client, page, addon, peer, seconds, log }) {
  const send = (name, request) => command(client, 'tencent', name, request, log);
  try {
    const { engine_pointer: engine } = await send('engine', {
      a_alloc_tencent_live_engine_26_request: { face_category_enum: 1 } });
    await send('instance', { a_instance_expand_25_request: { engine_pointer: engine,
      instance_expand_request_10_data: { expand_size: 1 } } });
    const at = { engine_pointer: engine, instance_index: 0 };
    await send('enter', { a_room_enter_leave_tencent_18_request: { engine_pointer_info: at,
      enter_room_parameter_field: { enter_room_parameter: { sdk_app_id: 1400, user_id: 'teacher',
        user_sig: 'class-day-teacher-signature', room_id: kRoom, role_field: 'TRTCRoleAnchor' },
      enter_room_scene: 'TRTCAppSceneVideoCall' } } });
    await page.until('tencent', 'on_room_event_12', (e) => e.enter_room_data, 'the room entry at the page', log);

    const peerLog = () => peer.outFile;
    await page.until('tencent', 'on_remote_user_publish_changed_14',
      (e) => e.stream_user_id === kStudent && e.video_data_publish && e.available,
      `the student's video at the page (${kStudent} of trtc_room_peer ${peer.pid})`, peerLog);
    const channel = await send('channel', { a_alloc_shared_memory_tencent_15_request: { engine_pointer: engine,
      shared_memory_field: { tencent_data_memory_info: { instance_index: 0,
        tencent_remote_user_ident_field: { tencent_remote_user_string_field: kStudent } } } } });
    const hex = readerInfoHex(client, channel, "the student's channel", log);
    await send('view', { a_change_video_view_state_12_request: { engine_pointer_info: at,
      start_data_remote_view: { user_id: kStudent, remote_stream_type: 'TRTCVideoStreamTypeBig' } } });
    const frames = await watchFrames(addon, hex, 'tencent', seconds, log);
    await send('leave', { a_room_enter_leave_tencent_18_request: { engine_pointer_info: at,
      leave_room_parameter_field: {} } });
    return { frames, what: `room ${kRoom}, "${kStudent}" of trtc_room_peer ${peer.pid}`, name: `tencent-${kStudent}` };
  } finally {
    await peer.finish();
  }
}
