// What the module shows the dynamic linker: it exports its C families and the Node-API
// registration only (nm -D --defined-only), and it needs libcurl's GnuTLS build and no OpenSSL,
// whose symbols node exports itself (readelf -d).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import test from 'node:test';

const families = /^(application_export_|logger_export_|pepper_export_|web_socket_export_|shared_memory_export_|vidoz_basic_export_|face_export_|plugin_r_(face_kit_u|vidoz_adapter|trtc_adapter|native_canvas)_)/;

test('nm -D shows only the export families and the Node-API registration', () => {
  const names = execFileSync('nm', ['-D', '--defined-only', process.env.IPC_ADDON]).toString()
    .split('\n').filter(Boolean).map((line) => line.split(/\s+/).pop());
  const strangers = names.filter((name) => name !== 'napi_register_module_v1' && !families.test(name));
  assert.deepEqual(strangers, []);
  const count = (prefix) => names.filter((name) => name.startsWith(prefix)).length;
  assert.deepEqual([count('face_export_'), count('plugin_r_'), count('shared_memory_export_'), count('vidoz_basic_export_')],
    [20, 50, 8, 8]);
});

test('readelf -d: libgnutls and no libcurl, libssl or libcrypto', () => {
  const needed = execFileSync('readelf', ['-d', process.env.IPC_ADDON]).toString()
    .split('\n').filter((line) => line.includes('(NEEDED)')).map((line) => /\[(.*)\]/.exec(line)[1]);
  assert.ok(needed.includes('libgnutls.so.30'), needed.join(', '));
  assert.deepEqual(needed.filter((name) => /^lib(ssl|crypto)\.|^libcurl/.test(name)), []);
});
