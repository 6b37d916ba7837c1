// Commands of the interface to the live engine: a request of the Tencent or the Vidoz client set
// sent over the engine's hub by the interface's client, its answer read under its context. An
// answer other than the command's success stops the class; so does a reader information that
// the engine did not give.

import { Waited } from './run-steps.mjs';

let sequence = 0;

// The success body of the command's answer.
export async function command(client, set, name, request, log) {
  const context = `${set}-${name}-${++sequence}`;
  let reply;
  try {
    reply = await client.request(context, `to_${set}_live_client_request_data`, request, 20000);
  } catch (error) {
    throw new Waited(`the engine's answer to the ${set} command "${name}" (${error.message})`, log());
  }
  const response = reply.answer.to_target_data?.[`to_${set}_live_client_response_data`] ?? {};
  const [state, body] = Object.entries(Object.values(response)[0] ?? {})[0] ?? [];
  if (!state?.startsWith('success'))
    throw new Waited(`a success answer to the ${set} command "${name}", not ${JSON.stringify(response)}`, log());
  return body;
}

// The reader information of a channel allocation's answer, as the url-safe hex text that the
// frame-reader add-on takes.
export function readerInfoHex(client, answer, what, log) {
  const info = answer?.reader_insert_result?.new_reader_necessary_info ??
    answer?.reader_insert_result?.already_exist_info;
  if (!info) throw new Waited(`the reader information of ${what}, not ${JSON.stringify(answer)}`, log());
  const T = client.M.root.lookupType('generic_shared.defined_ident.proto_reader_necessary_info.ProtoReaderNecessaryInfo');
  return Buffer.from(T.encode(T.fromObject(info)).finish()).toString('hex');
}
