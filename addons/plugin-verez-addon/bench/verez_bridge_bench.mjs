// The relay thread's cost of handing one 10-ms stereo frame (48 kHz, 16-bit: 1,920 bytes) to
// JavaScript through the add-on's audio-frame callback, beside a bare copy of the same bytes and
// napi_call_threadsafe_function of that copy, in one node process; prints each hand-over's median
// and p99, the ratio of the callback's median to the plain thread-safe call's (medians: a shared
// machine preempts the producer now and then, which moves means), and, for frames paced one per
// ms, the delivery p99 (from the hand-over to the receiver's call; frames back to back queue up
// faster than JavaScript takes them, so their delivery time is the queue's length).
// Run by hand (a release build for the table of the README):
//   VEREZ_BRIDGE_BENCH=<build>/addons/plugin-verez-addon/plugin_verez_bridge_bench.node \
//     node addons/plugin-verez-addon/bench/verez_bridge_bench.mjs
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const require = createRequire(import.meta.url);
const bench = require(resolve(process.env.VEREZ_BRIDGE_BENCH));

const kBytes = 1920;
let delivered = [];
let expected = 0;
let finished = () => {};
const arrive = (buffer) => {
  delivered.push(Number(process.hrtime.bigint() - buffer.readBigInt64LE(0)));
  if (delivered.length === expected) finished();
};
bench.baseline(arrive);
bench.register((frame) => arrive(frame.m_audio_data));

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
const micro = (ns) => (Number.isNaN(ns) ? '-' : `${(ns / 1000).toFixed(2)} us`);

async function run(kind, frames, intervalNs) {
  delivered = [];
  expected = kind === 'copy' ? 0 : frames;
  const done = new Promise((resolve) => { finished = resolve; });
  bench.produce(kind, frames, kBytes, intervalNs);
  if (expected) await done;
  const costs = bench.finish();
  delivered.sort((a, b) => a - b);
  return { median: percentile(costs, 0.5), p99: percentile(costs, 0.99),
    delivery: intervalNs && delivered.length ? percentile(delivered, 0.99) : NaN };
}

const modes = [['back to back', 20000, 0], ['one per ms', 2000, 1000000]];
console.log('| mode | run | copy median (p99) | tsfn median (p99) | callback median (p99) | callback / tsfn | delivery p99 tsfn | delivery p99 callback |');
console.log('| --- | --- | --- | --- | --- | --- | --- | --- |');
for (const [mode, frames, interval] of modes) {
  // Warm all three, then alternate so that they meet the same machine.
  for (const kind of ['copy', 'tsfn', 'bridge']) await run(kind, Math.min(frames, 2000), interval);
  for (let pass = 1; pass <= 3; ++pass) {
    const copy = await run('copy', frames, interval);
    const tsfn = await run('tsfn', frames, interval);
    const bridge = await run('bridge', frames, interval);
    console.log(`| ${mode} | ${pass} | ${micro(copy.median)} (${micro(copy.p99)}) | ${micro(tsfn.median)} (${micro(tsfn.p99)}) | ` +
      `${micro(bridge.median)} (${micro(bridge.p99)}) | ${(bridge.median / tsfn.median).toFixed(2)} | ` +
      `${micro(tsfn.delivery)} | ${micro(bridge.delivery)} |`);
  }
}
process.exit(0);
