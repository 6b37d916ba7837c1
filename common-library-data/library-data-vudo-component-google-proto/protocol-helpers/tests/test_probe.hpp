#pragma once
// Runs the launch probe with arguments and an environment, and reads its tagged lines.

#include <cstddef>
#include <string>
#include <vector>

namespace launch_test {

struct ProbeRun {
    int status = -1;
    std::string out;
    // The rest of the first line that starts with the tag, or "<missing>".
    std::string line(const std::string& tag) const;
};

// Arguments after the program path; the environment holds the given entries and nothing else
// except PATH.
ProbeRun run_probe(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment);

}  // namespace launch_test
