// The module entry that Node's require calls: it registers the class BufferReader. The interface
// reaches the add-on's C exports through its foreign-function layer on the same loaded copy.
#include "buffer_reader.hpp"
#include "napi_forwarded_errors.hpp"

namespace {

Napi::Object init_module(Napi::Env env, Napi::Object exports) {
    ipc_addon::BufferReader::register_class(env, exports);
    return exports;
}

}  // namespace

NODE_API_MODULE(ipc_addon, init_module)
