#pragma once
// The JavaScript class "HttpDNS": each object owns one HttpDNSCore, attached when it is
// constructed and released by its finalizer (queries still in flight keep the core until they
// end).

#include <node_api.h>

namespace name_lookup_addon {

// The class's constructor, or nullptr with the Node-API error pending.
napi_value define_http_dns_class(napi_env env);

}  // namespace name_lookup_addon
