// One interface process of the face item tests: runs the steps given as JSON in its first
// argument through koffi against one face manager and prints {"results": [...]}, one result per
// step. A step is [entry, ...arguments]; texts cross as UTF-8 bytes, byte arguments as hex.
import { bytesAt, koffi, ProtoSet, withProtoSetAnswer } from './ipc_exports.mjs';

const lib = koffi.load(process.env.IPC_ADDON);
const x = {
  alloc: lib.func('void *face_export_10_manager_alloc(_Out_ void **sender, _Out_ void **answers)'),
  insert: lib.func('int32_t face_export_14_0_manager_insert_item(void *m, const uint8_t *name, uint64_t len, uint32_t address)'),
  bind: lib.func('int32_t face_export_14_1_manager_item_bind_image_data(void *m, const uint8_t *name, uint64_t len, const uint8_t *point, uint64_t point_len, const uint8_t *request, uint64_t request_len)'),
  address: lib.func('int32_t face_export_14_2_manager_item_get_bundle_address(void *m, const uint8_t *name, uint64_t len, _Out_ int32_t *address)'),
  image: lib.func('int32_t face_export_14_3_manager_item_get_binding_image_data(void *m, const uint8_t *name, uint64_t len, const uint8_t *point, uint64_t point_len, _Out_ void **pixels, _Out_ uint64_t *width, _Out_ uint64_t *height)'),
  remove: lib.func('int32_t face_export_14_4_manager_item_remove_binding_point(void *m, const uint8_t *name, uint64_t len, const uint8_t *point, uint64_t point_len)'),
  enable: lib.func('int32_t face_export_15_manager_enable_item(void *m, const uint8_t *name, uint64_t len, bool enabled)'),
  state: lib.func('int32_t face_export_16_manager_bundle_item_state(void *m, void *context, ProtoSet *callback)'),
  setFace: lib.func('int32_t face_export_17_0_manager_set_using_face(void *m, const uint8_t *ident, uint64_t len)'),
  getFace: lib.func('int32_t face_export_17_1_manager_get_using_face(void *m, void *context, ProtoSet *callback)'),
  enabled: lib.func('int32_t face_export_17_2_manager_get_enabled_item(void *m, void *context, ProtoSet *callback)'),
};
const steps = JSON.parse(process.argv[2]);
const sender = [null];
const answers = [null];
const manager = x.alloc(sender, answers);
const text = (s) => Buffer.from(s, 'utf8');


const run = {
  insert: (name, address) => x.insert(manager, text(name), text(name).length, address),
  bind: (name, point, hex) => {
    const request = Buffer.from(hex, 'hex');
    return x.bind(manager, text(name), text(name).length, text(point), text(point).length, request, request.length);
  },
  address: (name) => {
    const out = [0];
    const result = x.address(manager, text(name), text(name).length, out);
    return { result, address: out[0] };
  },
  image: (name, point) => {
    const pixels = [null];
    const width = [0];
    const height = [0];
    const result = x.image(manager, text(name), text(name).length, text(point), text(point).length, pixels, width, height);
    if (result !== 0) return { result };
    const w = Number(width[0]);
    const h = Number(height[0]);
    return { result, width: w, height: h, rgba: Buffer.from(koffi.decode(pixels[0], koffi.array('uint8_t', w * h * 4))).toString('hex') };
  },
  remove: (name, point) => x.remove(manager, text(name), text(name).length, text(point), text(point).length),
  enable: (name, on) => x.enable(manager, text(name), text(name).length, on),
  state: () => withProtoSetAnswer((cb) => x.state(manager, null, cb)),
  setFace: (hex) => { const bytes = Buffer.from(hex, 'hex'); return x.setFace(manager, bytes.length ? bytes : null, bytes.length); },
  getFace: () => withProtoSetAnswer((cb) => x.getFace(manager, null, cb)),
  enabled: () => withProtoSetAnswer((cb) => x.enabled(manager, null, cb)),
};
const results = steps.map(([entry, ...args]) => run[entry](...args));
process.stdout.write(`${JSON.stringify({ results })}\n`);
