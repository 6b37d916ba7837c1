'use strict';
// The interface's side of the live Tencent case: `node tencent_engine_client.js <root>` with
// HUB_CLIENT, PROTO_ROOT and PROTOC. It sends one table of Tencent commands to the live engine
// in order, the engine root taken from command 26's answer, and prints every answer as protoc
// decodes it after a line "=== <case name>". Last it prints the experimental call's text as Node
// writes its object with JSON.stringify(o, null, 4), after "=== experimental text", and exits 0.

const path = require('path');
const { LiveEngineClient, decodeText, runClient } =
  require(path.join(process.env.HUB_CLIENT, 'live_engine_client'));

const experiment = { api: 'enableAudioAGC',
  params: { configs: [{ key: 'level', value: '3', default: '1' }], enable: true } };
const at = (engine, index) => ({ engine_pointer: engine, instance_index: index });

const cases = [
  ['alloc', () => ({ a_alloc_tencent_live_engine_26_request: { face_category_enum: 1 } })],
  ['expand', (e) => ({ a_instance_expand_25_request: { engine_pointer: e,
    instance_expand_request_10_data: { expand_size: 3 } } })],
  ['delete refused', (e) => ({ a_instance_expand_25_request: { engine_pointer: e,
    instance_delete_request_11_data: { delete_index: [2, 0, 5] } } })],
  ['delete', (e) => ({ a_instance_expand_25_request: { engine_pointer: e,
    instance_delete_request_11_data: { delete_index: [1] } } })],
  ['status', (e) => ({ a_instance_expand_25_request: { engine_pointer: e,
    instance_status_request_12_data: {} } })],
  ['version', (e) => ({ a_get_tencent_version_27_request: { engine_pointer_info: at(e, 0) } })],
  ['experiment', (e) => ({ a_instance_config_24_request: { engine_pointer_info: at(e, 0),
    experiment_command_field_data_noise: { api_json_experiment_field_either_data: experiment } } })],
  ['role', (e) => ({ a_instance_config_24_request: { engine_pointer_info: at(e, 2),
    switch_role_field_10_data: { role: 21 } } })],
  ['alloc old', () => ({ a_alloc_tencent_live_engine_11_request: { face_category_enum: 1,
    instance_size_deprecated: 1 } })],
];

runClient(async () => {
  const client = await LiveEngineClient.open(process.argv[2], 'live-tencent-page');
  let engine = '0';
  for (const [name, request] of cases) {
    const { data, answer } = await client.request(name, 'to_tencent_live_client_request_data',
      request(engine));
    const made = answer.to_target_data?.to_tencent_live_client_response_data
      ?.a_alloc_tencent_live_engine_26_response?.success_tencent_live_26_response;
    if (made && engine === '0') engine = made.engine_pointer;
    process.stdout.write(`=== ${name}\n${decodeText(data)}`);
  }
  process.stdout.write(`=== experimental text\n${JSON.stringify(experiment, null, 4)}\n===\n`);
  await client.close();
});
