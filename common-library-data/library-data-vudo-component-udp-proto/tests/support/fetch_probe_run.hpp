#pragma once
// Runs the fetch probe (the own HTTP/3 client in a process of its own) against a test peer: its
// settings on its command line, its work root in the test's directory, its output lines back.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "web_test_peers.hpp"

namespace fetch_probe_run {

struct ProbeOutcome {
    std::optional<int> exit_code;
    std::string output;

    // The output from the first line that starts with the prefix on ("" when none).
    std::string after(const std::string& prefix) const {
        const std::size_t at = output.rfind('\n' + prefix) != std::string::npos
                                   ? output.find('\n' + prefix) + 1
                                   : (output.rfind(prefix, 0) == 0 ? 0 : std::string::npos);
        return at == std::string::npos ? std::string() : output.substr(at);
    }
    // The first line that starts with the prefix ("" when none).
    std::string line(const std::string& prefix) const {
        std::size_t start = 0;
        while (start < output.size()) {
            const std::size_t end = output.find('\n', start);
            const std::string text = output.substr(start, end - start);
            if (text.rfind(prefix, 0) == 0) return text;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return "";
    }
};

// A probe's arguments: the program, quiet logs, the CA file (none when empty) and the words.
inline std::vector<std::string> probe_argv(const std::string& program, const std::string& ca_file,
                                           const std::vector<std::string>& words) {
    std::vector<std::string> argv = {program, "--console-log=0", "--log-level=info"};
    if (!ca_file.empty()) argv.push_back("--web-client-ca-file=" + ca_file);
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}
inline std::vector<std::string> probe_argv(const std::string& ca_file,
                                           const std::vector<std::string>& words) {
    return probe_argv(H3_FETCH_PROBE, ca_file, words);
}

// The probe's work root (its log files) is the test's directory's "probe-root".
inline web_test_peers::ChildProcess start_probe(const web_test_peers::ScratchDirectory& scratch,
                                                const std::vector<std::string>& argv,
                                                const std::string& output_name) {
    return web_test_peers::ChildProcess(argv, scratch / output_name,
                                        {"VIRAV_DATA_ROOT=" + scratch / "probe-root"});
}

// Runs the program to its end (within the patience) and gives its exit code and output.
inline ProbeOutcome run_argv(const web_test_peers::ScratchDirectory& scratch,
                             const std::vector<std::string>& argv,
                             std::chrono::seconds patience = std::chrono::seconds(60)) {
    static int runs = 0;
    const std::string name = "probe-" + std::to_string(++runs) + ".out";
    web_test_peers::ChildProcess probe = start_probe(scratch, argv, name);
    ProbeOutcome outcome;
    outcome.exit_code = probe.wait_exit(patience);
    outcome.output = web_test_peers::read_file(scratch / name);
    // A sanitizer's report fails the test even when the probe carried on.
    EXPECT_EQ(outcome.output.find("Sanitizer"), std::string::npos) << outcome.output;
    return outcome;
}

// The fetch probe with a CA file and its words.
inline ProbeOutcome run_probe(const web_test_peers::ScratchDirectory& scratch,
                              const std::string& ca_file, const std::vector<std::string>& words,
                              std::chrono::seconds patience = std::chrono::seconds(60)) {
    return run_argv(scratch, probe_argv(ca_file, words), patience);
}

}  // namespace fetch_probe_run
