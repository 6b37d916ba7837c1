/*
 * Turns hex text into bytes and lets the tests compare their codec with the real protoc. Encode
 * and decode requests both end in one runner, which passes input and output through files in a
 * fresh temporary directory and hands back protoc's streams and exit result. A failing protoc run
 * is reported in the result rather than thrown, so the caller has to check ok before trusting out.
 */
#include "test_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace proto_test {

namespace fs = std::filesystem;

// Blanks and newlines are removed first, then whole pairs are read in base 16: "52 03" becomes
// "5203" and gives 0x52, 0x03.
std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::string digits;
    for (char c : text) {
        if (c != ' ' && c != '\n') digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

std::vector<std::uint8_t> as_bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Binary mode keeps protoc's output bytes unchanged. A file that cannot be opened reads as an
// empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

void write_file(const fs::path& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Each name is relative to root and starts with a space, so the result can be appended to the
// command, where protoc resolves it through the -I roots.
std::string schema_files(const char* root) {
    std::string out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() == ".proto") out += " " + fs::relative(e.path(), root).string();
    }
    return out;
}

ProtocResult run_protoc(std::string_view mode, std::string_view type, std::string_view input) {
    // mkdtemp overwrites the X characters with the name it picked, so this must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/proto-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    const fs::path dir(pattern);
    write_file(dir / "in", input);
    // Shared files first, then the test files that import them; both roots serve imports.
    const std::string cmd = std::string("cd ") + VIRAV_PROTO_ROOT + " && " + VIRAV_PROTOC + " --" +
                            std::string(mode) + "=" + std::string(type) + " -I" + VIRAV_PROTO_ROOT +
                            " -I" + VIRAV_TEST_PROTO_ROOT + schema_files(VIRAV_PROTO_ROOT) +
                            schema_files(VIRAV_TEST_PROTO_ROOT) + " < " + (dir / "in").string() +
                            " > " + (dir / "out").string() + " 2> " + (dir / "err").string();
    ProtocResult r;
    r.ok = std::system(cmd.c_str()) == 0;
    // Both streams are read before the directory goes away, and on failure too, so err can explain
    // why ok is false.
    r.out = read_file((dir / "out").string());
    r.err = read_file((dir / "err").string());
    fs::remove_all(dir);
    return r;
}

}  // namespace

ProtocResult protoc_encode(std::string_view type, std::string_view text) {
    return run_protoc("encode", type, text);
}

ProtocResult protoc_decode(std::string_view type, std::span<const std::uint8_t> bytes) {
    return run_protoc("decode", type,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace proto_test
