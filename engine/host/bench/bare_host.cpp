// The baseline of engine-host's start: a program linked like engine-host that opens the plug-in
// libraries named on its command line, the way the proxy stubs open them, and exits.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!::dlopen(argv[i], RTLD_LAZY | RTLD_LOCAL)) {
            std::fprintf(stderr, "%s\n", ::dlerror());
            _exit(1);
        }
    }
    _exit(0);
}
