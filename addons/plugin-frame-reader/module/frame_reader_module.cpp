// The add-on's module entry. Its JavaScript functions are added here as the glue grows; the C
// entries beside it are exported for that glue and for tests.
#include <node_api.h>

NAPI_MODULE_INIT() {
    (void)env;
    return exports;
}
