#pragma once
// An archive's members as Python's tarfile reads them.

#include <string>
#include <vector>

#include "support/compress_test_support.hpp"

namespace compress_test {

struct TarMember {
    char type = '?';  // f file, l symbolic link, d directory, p pipe, ...
    std::uint64_t size = 0;
    std::string name;
    std::string link;
    friend bool operator==(const TarMember&, const TarMember&) = default;
};

inline std::string unhex(const std::string& hex) {
    std::string out;
    if (hex == "-") return out;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    return out;
}

// The members in archive order; one member named "python failed" with the output otherwise.
inline std::vector<TarMember> tar_members(const std::string& archive) {
    const CommandRun run = shell("python3 " + quoted(TAR_ENTRIES_SCRIPT) + " " + quoted(archive));
    if (run.status != 0) return {TarMember{'?', 0, "python failed", run.out}};
    std::vector<TarMember> members;
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        const std::size_t a = line.find(' ');
        const std::size_t b = line.find(' ', a + 1);
        const std::size_t c = line.find(' ', b + 1);
        members.push_back({line[0], std::stoull(line.substr(a + 1, b - a - 1)),
                           unhex(line.substr(b + 1, c - b - 1)), unhex(line.substr(c + 1))});
    }
    return members;
}

}  // namespace compress_test
