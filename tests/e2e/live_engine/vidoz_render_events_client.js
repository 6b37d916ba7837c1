'use strict';
// The interface's side of the live Vidoz channel events: `node vidoz_render_events_client.js
// <root>` with HUB_CLIENT, PROTO_ROOT and PROTOC. As the render page (client type 1) it makes an
// engine (13), joins channel "class-7" as user 1 (17) and answers every render event the engine
// sends (the client's own rule). With VIDOZ_CHANNEL_PEER, the engine's process and this one
// naming a channel directory in VIDOZ_CHANNEL_SERVICE_DIR, a stand-in engine user 2 of another
// process then joins the channel and leaves it. It prints every answer as protoc decodes it after
// "=== <case name>", one line per render event of interest after "=== render", and exits 0.

const path = require('path');
const { spawn } = require('child_process');
const { LiveEngineClient, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

const channel = (c) => (c ? `${c.channel_name} ${c.user_id}` : '-');

runClient(async () => {
  const client = await LiveEngineClient.open(process.argv[2], 'live-vidoz-events-page');
  const send = (name, request) => client.shown(name, 'vidoz', request);
  const made = await send('alloc', { a_alloc_rtc_engine_13_request: { app_id: 'app-e2e-events' } });
  const engine = made.a_alloc_rtc_engine_13_response?.success_vidoz_13_response?.engine_ptr;
  await send('join', { a_join_channel_17_request: { engine_ptr: engine, token: 'secret-e2e-token',
    join_info: { channel_name: 'class-7', user_id: 1 }, join_option_field: {} } });
  const joined = (await client.renderWhere((c) => c.r_on_join_channel_13_request))
    .r_on_join_channel_13_request;
  process.stdout.write(`=== render 13 ${channel(joined.channel_data_ex_info)}` +
    ` plain ${channel(joined.channel_data_info)}` +
    ` deprecated ${channel(joined.channel_info_deprecated)}` +
    ` ex deprecated ${channel(joined.channel_ex_info_deprecated)}` +
    ` rejoin ${joined.re_join} elapsed ${joined.elapsed_time_ms > 0}\n`);
  if (!process.env.VIDOZ_CHANNEL_PEER) {
    await client.close();
    return;
  }
  const peer = spawn(process.env.VIDOZ_CHANNEL_PEER, ['class-7', '2'],
    { stdio: ['pipe', 'ignore', 'inherit'] });
  try {
    const user = (await client.renderWhere((c) => c.r_on_user_joined_channel_15_request))
      .r_on_user_joined_channel_15_request;
    process.stdout.write(`=== render 15 ${user.user_id} ${channel(user.channel_ex_info)}\n`);
  } finally {
    peer.stdin.end('exit\n');
  }
  const left = (await client.renderWhere((c) => c.r_on_user_offline_16_request))
    .r_on_user_offline_16_request;
  process.stdout.write(`=== render 16 ${left.user_id} reason ${left.reason} ` +
    `${channel(left.channel_ex_info)}\n`);
  await client.close();
});
