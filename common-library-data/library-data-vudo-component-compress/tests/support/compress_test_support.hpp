#pragma once
// Helpers of the packing tests: outside commands with their exit status, files of given bytes,
// futures driven to their end, and the texts this library's log records left in the log
// directory of the test's own work root.

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace compress_test {

struct CommandRun {
    int status = -1;  // the exit code, -1 when the command did not exit
    std::string out;  // its standard output
};

// Runs the command with the shell, standard error joined to the output.
inline CommandRun shell(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A single-quoted shell word.
inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// `size` bytes that repeat only every 251 bytes (a prime, so no block of the digest or of the
// compressor sees two equal pieces at one offset).
inline std::string pattern_bytes(std::size_t size, std::uint8_t seed = 0) {
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>((at % 251) * 7 + seed);
    return bytes;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::string& path) { return test_support::read_text(path); }

// The future's result, the calling thread blocked on this library's runtime.
template <class T>
vizuzaror_base::CrateResult<T> block_on(
    vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<T>> future) {
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<T>(std::move(future));
}

// Gives the process a work root of its own before anything reads it, so that its log files
// can be read back; it goes at the process's exit.
inline const test_support::ScratchDirectory& work_root() {
    static const test_support::ScratchDirectory root;
    static const bool set = [] {
        vizuzaror_base::CrossedEnv::set_env("VIRAV_DATA_ROOT", root.path());
        return true;
    }();
    (void)set;
    return root;
}

// Every log file of the work root's log directory, one after the other.
inline std::string log_texts() {
    std::string all;
    const std::string logs = vizuzaror_base::ConstValueDirectory::get_log_directory_path();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(logs)) {
        if (entry.is_regular_file()) all += read_file(entry.path().string());
    }
    return all;
}

}  // namespace compress_test
