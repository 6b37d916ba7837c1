/* What the C probes share: a check that prints one line and counts failures, and the POSIX form
 * of taking a typed export from dlsym. */
#ifndef IPC_ADDON_PROBE_CHECKS_H
#define IPC_ADDON_PROBE_CHECKS_H

#include <dlfcn.h>
#include <stdio.h>

static int failures = 0;

static void check(int ok, const char* what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

#define LOOK_UP(name)                            \
    __typeof__(&name) p_##name;                  \
    *(void**)(&p_##name) = dlsym(module, #name); \
    check(p_##name != NULL, "symbol " #name)

#endif
