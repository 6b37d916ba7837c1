#pragma once
// The applications that run now, from the process table: each process whose executable can be
// read, with the executable's file name as its bundle identifier.

#include <sys/types.h>

#include <string>
#include <vector>

namespace av_capture {

struct RunningApplication {
    pid_t processIdentifier = 0;
    std::string bundleIdentifier;
};

std::vector<RunningApplication> runningApplications();

}  // namespace av_capture
