#pragma once
// Runs an outside program from a test: the input goes through a temporary file to its standard
// input, and its whole standard output comes back.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace outside_tool {

// The standard output of `command` run by the shell with `input` on its standard input, or
// nothing when it could not run or did not exit with 0.
inline std::optional<std::string> run(const std::string& command, const std::string& input) {
    char path[] = "/tmp/vizuzaror-tool-input-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::nullopt;
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(fd, input.data() + written, input.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    close(fd);
    std::optional<std::string> out;
    if (written == input.size()) {
        const std::string line = "(" + command + ") < " + path;
        if (FILE* pipe = popen(line.c_str(), "r")) {
            std::string text;
            char buf[65536];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
                text.append(buf, n);
            const int status = pclose(pipe);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) out = std::move(text);
        }
    }
    unlink(path);
    return out;
}

// The complete lines of a program's output, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

}  // namespace outside_tool
