// The module entry that Node's require calls. The interface reaches the add-on's C exports
// through its foreign-function layer on the same loaded copy, so the entry adds nothing to the
// exports object.
#include <node_api.h>

NAPI_MODULE_INIT() { return exports; }
