// A host of the downloader's start entry alone: it opens the plug-in with dlopen (no registry
// handed over; the plug-in reads this process's own command line, the downloader role's settings),
// calls 13_2 on its main thread and prints what the entry returned, then waits until it is ended,
// as engine-host does after the start.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

int main() {
    void* library = dlopen(QUIC_FETCH_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "dlopen failed: %s\n", dlerror());
        return 2;
    }
    using Start = std::int32_t (*)();
    const auto start = reinterpret_cast<Start>(
        dlsym(library, "plugin_c_quic_fetch_13_2_udp_client_check_self_online"));
    if (!start) {
        std::fprintf(stderr, "no start entry: %s\n", dlerror());
        return 2;
    }
    const std::int32_t result = start();
    std::printf("plugin_c_quic_fetch_13_2_udp_client_check_self_online returned: %d\n", result);
    std::fflush(stdout);
    for (;;) pause();
}
