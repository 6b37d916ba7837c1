#pragma once
// The crash-report service double (tools/report_service_double.py) run by a test: started on a
// loopback address with a port the system picks, stopped when the object goes. Its requests are
// read back from its log, each envelope body split into its items.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace report_service_double {

struct Request {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double received_at = 0;

    // The first value of the header (name in any letter case), or none.
    std::optional<std::string> header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < key.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(key[i])) ==
                       std::tolower(static_cast<unsigned char>(name[i]));
            if (same) return value;
        }
        return std::nullopt;
    }
};

struct EnvelopeItem {
    nlohmann::json header;
    std::string payload;
    nlohmann::json json() const { return nlohmann::json::parse(payload, nullptr, false); }
};

struct Envelope {
    nlohmann::json header;
    std::vector<EnvelopeItem> items;
};

// The envelope of the bytes; none when they do not follow the format.
inline std::optional<Envelope> parse_envelope(const std::string& bytes) {
    Envelope envelope;
    std::size_t at = bytes.find('\n');
    if (at == std::string::npos) return std::nullopt;
    envelope.header = nlohmann::json::parse(bytes.substr(0, at), nullptr, false);
    if (envelope.header.is_discarded()) return std::nullopt;
    ++at;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) return std::nullopt;
        EnvelopeItem item;
        item.header = nlohmann::json::parse(bytes.substr(at, end - at), nullptr, false);
        if (item.header.is_discarded() || !item.header.contains("length")) return std::nullopt;
        const std::size_t length = item.header["length"].get<std::size_t>();
        if (end + 1 + length > bytes.size()) return std::nullopt;
        item.payload = bytes.substr(end + 1, length);
        at = end + 1 + length;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        envelope.items.push_back(std::move(item));
    }
    return envelope;
}

inline std::string base64_decode(const std::string& text) {
    static const std::string kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::size_t value = kDigits.find(c);
        if (value == std::string::npos) continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

class ReportServiceDouble {
  public:
    // Starts it with the options of the script (--post-status ... ) in a directory of its own.
    ReportServiceDouble(const std::string& directory, const std::string& host,
                        const std::vector<std::string>& options = {})
        : directory_(directory), host_(host) {
        std::filesystem::create_directories(directory_);
        const std::string port_file = directory_ + "/port";
        log_ = directory_ + "/requests.jsonl";
        std::vector<std::string> argv = {"/usr/bin/python3",
                                         REPORT_SERVICE_DOUBLE,
                                         "--host",
                                         host,
                                         "--port-file",
                                         port_file,
                                         "--log",
                                         log_};
        argv.insert(argv.end(), options.begin(), options.end());
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(port_file);
            if (in >> port_) break;
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ReportServiceDouble() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ReportServiceDouble(const ReportServiceDouble&) = delete;
    ReportServiceDouble& operator=(const ReportServiceDouble&) = delete;

    bool running() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    // "http://host:port".
    std::string origin() const { return "http://" + host_ + ":" + std::to_string(port_); }
    // "http://<key>@host:port/<project>".
    std::string dsn(const std::string& key, const std::string& project = "41") const {
        return "http://" + key + "@" + host_ + ":" + std::to_string(port_) + "/" + project;
    }

    std::vector<Request> requests() const {
        std::vector<Request> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) {
            const auto entry = nlohmann::json::parse(line, nullptr, false);
            if (entry.is_discarded()) continue;
            Request request;
            request.method = entry["method"];
            request.path = entry["path"];
            for (const auto& pair : entry["headers"])
                request.headers.emplace_back(pair[0], pair[1]);
            request.body = base64_decode(entry["body_b64"]);
            request.received_at = entry["received_at"];
            out.push_back(std::move(request));
        }
        return out;
    }
    // The requests once there are at least `count` of them, or what there is at the deadline.
    std::vector<Request> wait_requests(
        std::size_t count, std::chrono::milliseconds patience = std::chrono::seconds(20)) const {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            auto seen = requests();
            if (seen.size() >= count || std::chrono::steady_clock::now() >= deadline) return seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Every item of every POSTed envelope, in the order received.
    std::vector<EnvelopeItem> items() const {
        std::vector<EnvelopeItem> out;
        for (const auto& request : requests()) {
            if (request.method != "POST") continue;
            auto envelope = parse_envelope(request.body);
            if (!envelope) continue;
            for (auto& item : envelope->items) out.push_back(std::move(item));
        }
        return out;
    }
    // The items of one type ("event", "attachment", "session", ...), in the order received.
    std::vector<EnvelopeItem> items(const std::string& type) const {
        std::vector<EnvelopeItem> found;
        for (auto& item : items())
            if (item.header["type"] == type) found.push_back(std::move(item));
        return found;
    }
    const std::string& log_path() const { return log_; }

  private:
    std::string directory_;
    std::string host_;
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace report_service_double
