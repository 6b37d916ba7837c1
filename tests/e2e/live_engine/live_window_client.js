'use strict';
// The interface's side of the live window case: `node live_window_client.js <root>` with
// HUB_CLIENT, PROTO_ROOT and PROTOC. It asks the live engine for a Tencent engine root with face
// category 2 (command 26) and prints the answer as protoc decodes it, then exits 0.

const path = require('path');
const { LiveEngineClient, decodeText, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

runClient(async () => {
  const client = await LiveEngineClient.open(process.argv[2], 'live-window-page');
  const { data } = await client.request('alloc-26', 'to_tencent_live_client_request_data',
    { a_alloc_tencent_live_engine_26_request: { face_category_enum: 2 } });
  process.stdout.write(decodeText(data));
  await client.close();
});
