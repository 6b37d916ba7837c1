// One interface process of the Vidoz utility tests: runs the case named by its first argument
// (its arguments as JSON in the second) through koffi and prints {"<case>": result}.
import { bytesAt, koffi, ProtoSet, withProtoSetAnswer } from './ipc_exports.mjs';

const lib = koffi.load(process.env.IPC_ADDON);
const ResourceAlloc = koffi.proto('uint64_t ResourceAlloc()');
const x = {
  init: lib.func('int32_t vidoz_basic_export_10_initialize_with_arg(void *context, ProtoSet *callback)'),
  save: lib.func('int32_t vidoz_basic_export_20_save_raw_buffer_to_png_file(const uint8_t *rgba, uint64_t len, uint64_t width, uint64_t height, const uint8_t *name, uint64_t name_len)'),
  version: lib.func('int32_t vidoz_basic_export_21_set_debug_version_proto(void *context, ProtoSet *callback)'),
  camera: lib.func('bool vidoz_basic_export_30_valid_has_video_capture_access()'),
  alloc: lib.func('uint64_t vidoz_basic_export_40_resource_alloc(void *manager, ResourceAlloc *callback)'),
  release: lib.func('int32_t vidoz_basic_export_41_resource_release(void *manager, uint64_t value)'),
  resources: lib.func('void *vidoz_basic_export_43_resource_manager()'),
  wait: lib.func('int32_t vidoz_basic_export_90_pending_wait()'),
};
const [name, argsText] = process.argv.slice(2);
const args = JSON.parse(argsText ?? '{}');


const cases = {
  init: () => withProtoSetAnswer((cb) => x.init(null, cb), args.answer ?? 0),
  version: () => withProtoSetAnswer((cb) => x.version(null, cb), args.answer ?? 0),
  camera: () => x.camera(),
  // A large frame saved twice in a row: the second call finds the first one writing.
  save: () => {
    const rgba = Buffer.alloc(args.width * args.height * 4);
    for (let i = 0; i < rgba.length; i += 1) rgba[i] = (i * 13) % 256;
    const name = Buffer.from(args.name);
    const results = [];
    for (let i = 0; i < (args.count ?? 1); i += 1)
      results.push(x.save(rgba, args.length ?? rgba.length, args.width, args.height, name, name.length));
    return { results, waited: x.wait() };
  },
  resources: () => {
    const manager = x.resources();
    let calls = 0;
    const callback = koffi.register(() => { calls += 1; return 0x10n * BigInt(calls); }, koffi.pointer(ResourceAlloc));
    const first = x.alloc(manager, callback);
    const second = x.alloc(manager, callback);
    const released = x.release(manager, first);
    const again = x.alloc(manager, callback);
    const unknown = x.release(manager, 0x99n);
    const foreign = x.release(null, first);
    const foreignAlloc = x.alloc(null, callback);
    koffi.unregister(callback);
    return { first: Number(first), second: Number(second), released, again: Number(again), calls, unknown, foreign, foreignAlloc: Number(foreignAlloc) };
  },
};
process.stdout.write(`${JSON.stringify({ [name]: cases[name]() })}\n`);
