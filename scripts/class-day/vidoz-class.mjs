// The class on the Vidoz adapter. A stand-in engine user of its own process, user 2, sits in a
// channel of the loopback room service with its camera on; an engine joins the channel as user 1,
// and once the page has heard of user 2's video the interface asks for user 2's frame channel
// (27), reads its frames and leaves the channel (22); then the peer ends.

import { command, readerInfoHex } from './engine-commands.mjs';
import { watchFrames } from './frame-watch.mjs';

const kChannel = 'class-day';
const kStudent = 2;

// The student: its program, its arguments and the line it prints once it is in the channel.
export const vidozPeer = { name: 'vidoz-peer', program: 'vidoz_channel_peer',
  args: [kChannel, String(kStudent), '--camera'], seated: new RegExp(`^joined ${kChannel} ${kStudent}$`, 'm'),
  what: `user ${kStudent} in channel "${kChannel}"` };

export async function vidozClass({ client, page, addon, peer, seconds, log }) {
  const send = (name, request) => command(client, 'vidoz', name, request, log);
  try {
    const { engine_ptr: engine } = await send('engine', { a_alloc_rtc_engine_13_request: { app_id: 'class-day' } });
    await send('join', { a_join_channel_17_request: { engine_ptr: engine, token: 'class-day-token',
      join_info: { channel_name: kChannel, user_id: 1 }, join_option_field: {} } });
    await page.until('vidoz', 'on_join_channel_13', () => true, 'the channel join at the page', log);

    const peerLog = () => peer.outFile;
    await page.until('vidoz', 'on_video_remote_state_changed_19', (e) => e.remote_user_id === kStudent,
      `user ${kStudent}'s video at the page (vidoz_channel_peer ${peer.pid})`, peerLog);
    const channel = await send('channel', { a_alloc_shared_memory_27_request: { engine_ptr: engine,
      shared_memory_field: { vidoz_data_memory_info: { vidoz_remote_user_id_field: kStudent } } } });
    const hex = readerInfoHex(client, channel, `user ${kStudent}'s channel`, log);
    const frames = await watchFrames(addon, hex, 'vidoz', seconds, log);
    await send('leave', { a_leave_channel_22_request: { engine_ptr: engine, leave_channel_origin: {} } });
    return { frames, what: `channel "${kChannel}", user ${kStudent} of vidoz_channel_peer ${peer.pid}`,
      name: `vidoz-user-${kStudent}` };
  } finally {
    await peer.finish();
  }
}
