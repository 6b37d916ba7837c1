// engine-host's start against its baseline, whole processes side by side: in a stage directory
// that holds a link of engine-host and the fixture plug-ins, each role is run in turn with the
// bare program that opens the libraries the role opened and exits, pair after pair. Prints the
// medians of the wall and CPU times and the median of the pair by pair ratios; each round also
// runs the role with records off, which bounds what cheaper records could give. Run by hand (not
// by ctest) from the release build:
//   engine_host_start_bench [pairs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Times {
    double wall_ms = 0;
    double cpu_ms = 0;
};

// Runs the program to its end with standard output and error thrown away.
Times run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto wall = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", args[0], status);
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return {std::chrono::duration<double, std::milli>(wall).count(),
            ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The fixture libraries that had an entry called, from the fixtures' call log: "<pid> <entry>(...)"
// where the entry names its library ("face_mood_11_0_..." is plugin-face-mood).
std::vector<std::string> called_libraries(const fs::path& call_log, const fs::path& stage) {
    std::set<std::string> names;
    std::ifstream in(call_log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string entry = line.substr(space + 1);
        for (const auto& file : fs::directory_iterator(stage)) {
            std::string library = file.path().filename().string();
            if (library.rfind("libplugin-", 0) != 0) continue;
            std::string stem = library.substr(10, library.find("-" VIRAV_TARGET_TRIPLE) - 10);
            std::replace(stem.begin(), stem.end(), '-', '_');
            if (entry.rfind(stem + "_", 0) == 0 &&
                std::isdigit(static_cast<unsigned char>(entry[stem.size() + 1])))
                names.insert(file.path().string());
        }
    }
    return {names.begin(), names.end()};
}

struct Role {
    const char* name;
    const char* category;
};

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 30;
    std::string pattern = (fs::temp_directory_path() / "engine-host-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path stage = pattern;
    // Copies, not symbolic links: engine-host finds its plug-ins beside its own path.
    fs::copy_file(ENGINE_HOST_PROGRAM, stage / "engine-host");
    fs::copy_file(BARE_HOST_PROGRAM, stage / "bare-host");
    for (const auto& file : fs::directory_iterator(ENGINE_HOST_FIXTURE_DIR))
        fs::create_symlink(file.path(), stage / file.path().filename());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VIRAV_", 0) != 0) env.push_back(*e);
    // The fixtures write the call log only in the first run of a role, which finds the libraries
    // the role called: the timed runs leave out that work, which no shipped plug-in does.
    const fs::path call_log = stage / "calls.txt";
    std::vector<std::string> logging_env = env;
    logging_env.push_back("VIRAV_FIXTURE_CALL_LOG=" + call_log.string());

    const Role roles[] = {{"verez-client", "WebClientVerezClient"},
                          {"warm-up", "WebClientWarmEngineLive"}};
    std::printf("%-13s %10s %10s %8s   %10s %10s %8s   %10s %8s   (medians of %d pairs, ms)\n",
                "role", "host wall", "bare wall", "ratio", "host cpu", "bare cpu", "ratio",
                "off cpu", "ratio", pairs);
    for (const Role& role : roles) {
        const auto host_at = [&](const char* level) {
            return std::vector<std::string>{(stage / "engine-host").string(),
                                            "--rooting-directory=" + (stage / "root").string(),
                                            "--log-directory-suffix=bench",
                                            std::string("--log-level=") + level,
                                            "--console-log=0",
                                            std::string("--process-category=") + role.category};
        };
        const std::vector<std::string> host = host_at("info");
        const std::vector<std::string> host_off = host_at("off");
        fs::remove(call_log);
        run(host, logging_env);
        std::vector<std::string> bare = {(stage / "bare-host").string()};
        for (const auto& library : called_libraries(call_log, stage)) bare.push_back(library);
        run(bare, env);
        std::vector<double> host_wall, bare_wall, wall_ratio, host_cpu, bare_cpu, cpu_ratio;
        std::vector<double> off_cpu, off_ratio;
        for (int i = 0; i < pairs; ++i) {
            const Times a = run(host, env);
            const Times b = run(bare, env);
            const Times off = run(host_off, env);
            off_cpu.push_back(off.cpu_ms);
            off_ratio.push_back(off.cpu_ms / std::max(b.cpu_ms, 0.001));
            host_wall.push_back(a.wall_ms);
            bare_wall.push_back(b.wall_ms);
            wall_ratio.push_back(a.wall_ms / b.wall_ms);
            host_cpu.push_back(a.cpu_ms);
            bare_cpu.push_back(b.cpu_ms);
            cpu_ratio.push_back(a.cpu_ms / std::max(b.cpu_ms, 0.001));
        }
        std::printf(
            "%-13s %10.2f %10.2f %7.2fx   %10.2f %10.2f %7.2fx   %10.2f %7.2fx   (%zu libraries)\n",
            role.name, median(host_wall), median(bare_wall), median(wall_ratio), median(host_cpu),
            median(bare_cpu), median(cpu_ratio), median(off_cpu), median(off_ratio),
            bare.size() - 1);
    }
    fs::remove_all(stage);
    return 0;
}
