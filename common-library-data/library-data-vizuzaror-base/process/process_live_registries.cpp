// The process's table of handed-out registries. It lives in the shared library that the dynamic
// loader maps once per process, so that a plug-in checks a handed address against the registries
// that the host and every other library made, before any hand-over.
#include "vizuzaror_base/registry/process_live_registries.hpp"

extern "C" __attribute__((visibility("default"))) vizuzaror_base::LiveHandleTable*
virav_process_live_registries() {
    // Never destroyed: registries live until the process ends.
    static auto* const table = new vizuzaror_base::LiveHandleTable;
    return table;
}
