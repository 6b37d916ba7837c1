// The forwarders of napi_forwarded_errors.hpp, compiled without its renaming: direct calls of
// node's functions, bound on first use.
#include <node_api.h>

extern "C" {

napi_status ipc_addon_napi_create_error(napi_env env, napi_value code, napi_value msg,
                                        napi_value* result) {
    return napi_create_error(env, code, msg, result);
}

napi_status ipc_addon_napi_create_type_error(napi_env env, napi_value code, napi_value msg,
                                             napi_value* result) {
    return napi_create_type_error(env, code, msg, result);
}

napi_status ipc_addon_napi_create_range_error(napi_env env, napi_value code, napi_value msg,
                                              napi_value* result) {
    return napi_create_range_error(env, code, msg, result);
}
}
