#pragma once
// node-addon-api's Error::New, TypeError::New and RangeError::New take the addresses of
// napi_create_error, napi_create_type_error and napi_create_range_error; where they are not
// inlined (the unoptimised sanitizer builds) that address of a symbol only node defines is bound
// when the module is opened, and a program other than node can no longer open it. The module's
// files see those three names as module-local forwarders (napi_forwarded_errors.cpp), which call
// them by name. Include this instead of <napi.h>.

#define napi_create_error ipc_addon_napi_create_error
#define napi_create_type_error ipc_addon_napi_create_type_error
#define napi_create_range_error ipc_addon_napi_create_range_error

#include <napi.h>
