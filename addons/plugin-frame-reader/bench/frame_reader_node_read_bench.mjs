// The direct read of a 1920 x 1080 RGBA frame into a JavaScript Buffer (the frame object's
// buffer, reused) beside a plain copy of the same 8,294,400 bytes between two Buffers, in one
// run; prints both and the ratio of their speeds. Run by hand:
//   FRAME_READER_ADDON=<bin/plugin-frame-reader.node> ENGINE_VIEW_WRITER=<vudo_shm_engine_view_writer> \
//     node bench/frame_reader_node_read_bench.mjs
import { createRequire } from 'node:module';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(import.meta.url);
const addon = require(process.env.FRAME_READER_ADDON);
const root = mkdtempSync(join(tmpdir(), 'frame-reader-bench-'));
addon.m_closure_alloc_reader_manager(root, 'bench', 'info', false);

const writer = spawn(process.env.ENGINE_VIEW_WRITER, [], { stdio: ['pipe', 'pipe', 'inherit'] });
const lines = createInterface({ input: writer.stdout })[Symbol.asyncIterator]();
async function line(prefix) {
  for (;;) {
    const { value, done } = await lines.next();
    if (done) throw new Error(`the writer ended before "${prefix}"`);
    if (value.startsWith(prefix)) return value;
  }
}

const kBytes = 1920 * 1080 * 4;
const kRounds = 300;

const address = addon.m_closure_create_reader_with_reader_info((await line('info ')).slice(5));
writer.stdin.write('write 1920 1080 2\n');
await line('wrote ');
const target = { m_array_buffer_data: Buffer.alloc(kBytes) };
addon.m_closure_reader_set_data_copied(address, target);
if (target.m_frame_size_u8_count !== kBytes) throw new Error(`read ${JSON.stringify(target)}`);

const source = Buffer.alloc(kBytes, 7);
const copy = Buffer.alloc(kBytes);
function perRound(work) {
  const start = process.hrtime.bigint();
  for (let n = 0; n < kRounds; ++n) work();
  return Number(process.hrtime.bigint() - start) / kRounds / 1000;
}
// Warm both, then alternate so that both meet the same machine.
perRound(() => source.copy(copy));
perRound(() => addon.m_closure_reader_set_data_copied(address, target));
let memcpy = 0;
let read = 0;
for (let pass = 0; pass < 3; ++pass) {
  memcpy += perRound(() => source.copy(copy));
  read += perRound(() => addon.m_closure_reader_set_data_copied(address, target));
}
memcpy /= 3;
read /= 3;
const gbps = (us) => (kBytes / us / 1000).toFixed(1);
console.log(`memcpy ${memcpy.toFixed(0)} us (${gbps(memcpy)} GB/s), direct read ${read.toFixed(0)} us (${gbps(read)} GB/s), ratio ${(memcpy / read).toFixed(2)}`);
writer.stdin.end();
rmSync(root, { recursive: true, force: true });
