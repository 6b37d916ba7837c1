#pragma once
// Process file descriptors. glibc 2.36 declares them without C linkage for C++ callers.

extern "C" {
#include <sys/pidfd.h>
}
