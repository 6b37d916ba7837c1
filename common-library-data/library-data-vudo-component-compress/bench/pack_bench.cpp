// Packing a log-like tree with the component packer, digest pass included, beside `tar czf` of
// the same tree in the same run; and the packer's three steps alone. The tree (3,724 files in 5
// levels, 334 MiB of log text with some poorly compressible dumps) is made once per run in
// VUDO_COMPRESS_BENCH_DIR, else the system's temporary directory, and removed at the end.
//
//   vudo_compress_pack_bench --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving --console-log=0 --log-level=warn

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/values/xoshiro256.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_compress/compress_shared.hpp"
#include "vudo_compress/directory_compress_with_component.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vudo_compress::DirectoryCompressWithComponent;

constexpr std::size_t kMiB = 1u << 20;

// One log line of a role's log: time, level, source position and a message with numbers.
std::string log_line(vizuzaror_base::Xoshiro256PlusPlus& random, std::uint64_t& clock) {
    static const std::array<const char*, 8> levels = {"INFO ", "DEBUG", "INFO ", "TRACE",
                                                      "WARN ", "INFO ", "DEBUG", "ERROR"};
    static const std::array<const char*, 12> messages = {
        "frame written to shared memory, ident: {}, size: {} bytes",
        "hub packet received from client {} with context {}",
        "download progress {} of {} bytes, speed 5.000 MB(s)",
        "render event sent to page, command {} took {} us",
        "audio device state changed: volume {} muted {}",
        "task finished: +send-{} in {} micro sec(s)",
        "reconnect after one second, attempt {} of {}",
        "image saved to debug directory, width {} height {}",
        "engine callback onNetworkQuality uid {} quality {}",
        "port file save to: server-port-info-{}-{}.txt",
        "video observer frame {} timestamp {}",
        "scope: request {} finished in {} sec(s)",
    };
    clock += random.next_u64() % 5000;
    std::string line = "[2026-03-0" + std::to_string(1 + clock / 86400000000 % 9) + " " +
                       std::to_string(10 + clock / 3600000000 % 14) + ":" +
                       std::to_string(10 + clock / 60000000 % 50) + ":" +
                       std::to_string(10 + clock / 1000000 % 50) + "." +
                       std::to_string(100000 + clock % 900000) + " +08:00] " +
                       levels[random.next_u64() % levels.size()] +
                       " crate_vudo_component::module_" + std::to_string(random.next_u64() % 40) +
                       "::source.rs:" + std::to_string(random.next_u64() % 900 + 10) + " ";
    std::string message = messages[random.next_u64() % messages.size()];
    for (int field = 0; field < 2; ++field) {
        const auto at = message.find("{}");
        message.replace(at, 2, std::to_string(random.next_u64() % 100000));
    }
    return line + message + "\n";
}

void write_log(const std::string& path, std::size_t size,
               vizuzaror_base::Xoshiro256PlusPlus& random) {
    std::string text;
    text.reserve(size + 256);
    std::uint64_t clock = random.next_u64() % 1000000000;
    while (text.size() < size) text += log_line(random, clock);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(size));
}

// A dump: a quarter random bytes, the rest runs of a few values.
void write_dump(const std::string& path, std::size_t size,
                vizuzaror_base::Xoshiro256PlusPlus& random) {
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; at += 8) {
        const std::uint64_t word = random.next_u64();
        const std::uint64_t value = word % 4 == 0 ? word : (word % 16) * 0x0101010101010101ull;
        for (std::size_t b = 0; b < 8 && at + b < size; ++b)
            bytes[at + b] = static_cast<char>(value >> (8 * b));
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

// The tree: 4 roles, each with 6 days of 3 levels below it; 154 small and mid logs per day
// directory, a large log per role and a dump per day.
struct BenchTree {
    std::string base;
    std::string source;
    BenchTree() {
        const char* chosen = std::getenv("VUDO_COMPRESS_BENCH_DIR");
        std::string templ =
            (fs::path(chosen ? chosen : fs::temp_directory_path().string()) / "pack-bench-XXXXXX")
                .string();
        if (!::mkdtemp(templ.data())) std::abort();
        base = templ;
        source = base + "/log";
        auto random = vizuzaror_base::Xoshiro256PlusPlus::seed_from_u64(79);
        for (int role = 0; role < 4; ++role) {
            const std::string role_dir = source + "/engine-host-" + std::to_string(role);
            fs::create_directories(role_dir);
            write_log(role_dir + "/exec.engine-host.main.log.txt", 24 * kMiB, random);
            for (int day = 0; day < 6; ++day) {
                const std::string day_dir =
                    role_dir + "/2026-03-0" + std::to_string(day + 1) + "/plugins/records";
                fs::create_directories(day_dir);
                write_dump(role_dir + "/2026-03-0" + std::to_string(day + 1) + "/crash.dmp", kMiB,
                           random);
                for (int file = 0; file < 154; ++file) {
                    const std::size_t size = file % 11 == 0 ? 512 * 1024 : 12 * 1024;
                    write_log(day_dir + "/exec.plugin-" + std::to_string(file) + ".log.txt",
                              size + random.next_u64() % 4096, random);
                }
            }
        }
    }
    ~BenchTree() {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
    // Removes what a run made: the outputs and the digest files.
    void clean() const {
        std::error_code ignored;
        for (const char* output : {"/pack.tar", "/pack.tar.gz", "/tar-czf.tar.gz"})
            fs::remove(base + output, ignored);
        std::vector<fs::path> digests;
        for (const auto& entry : fs::recursive_directory_iterator(source))
            if (entry.path().filename().string().starts_with(".check-digest"))
                digests.push_back(entry.path());
        for (const auto& path : digests) fs::remove(path, ignored);
    }
};

const BenchTree& tree() {
    static const BenchTree made;
    return made;
}

// Times the body once per iteration, each on the tree as it was made; a body that fails ends
// the benchmark with its name.
template <class Body>
void each_run(benchmark::State& state, const char* what, Body body) {
    for (auto _ : state) {
        state.PauseTiming();
        tree().clean();
        state.ResumeTiming();
        if (!body()) state.SkipWithError(what);
    }
}

DirectoryCompressWithComponent packer() {
    return DirectoryCompressWithComponent::from_necessary_path(tree().source,
                                                               tree().base + "/pack");
}

template <class T>
bool blocked_on(vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<T>> future) {
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<T>(std::move(future))
        .has_value();
}

void BM_ComponentPack(benchmark::State& state) {
    const auto packing = packer();
    each_run(state, "packing failed", [&] {
        return blocked_on(packing.generate_digest_tar_gz_path_with_file_blocking_future());
    });
}

void BM_TarCzf(benchmark::State& state) {
    const std::string out = tree().base + "/tar-czf.tar.gz";
    each_run(state, "tar czf failed", [&] {
        const char* argv[] = {"tar", "czf", out.c_str(), "-C", tree().base.c_str(), "log", nullptr};
        pid_t pid = 0;
        int status = -1;
        if (::posix_spawnp(&pid, "tar", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
            ::waitpid(pid, &status, 0);
        return status == 0;
    });
}

void BM_DigestPassAlone(benchmark::State& state) {
    const auto packing = packer();
    each_run(state, "digest pass failed", [&] {
        return blocked_on(packing.recursion_check_digest(
            tree().source,
            std::make_shared<vizuzaror_base::AsyncRwLock<vudo_compress::DigestMap>>(),
            std::make_shared<std::atomic<std::size_t>>(0)));
    });
}

void BM_TarStepAlone(benchmark::State& state) {
    const auto packing = packer();
    each_run(state, "tar step failed", [&] {
        return blocked_on(packing.generate_tar_file_with_path(tree().base + "/pack.tar"));
    });
}

void BM_GzipStepAlone(benchmark::State& state) {
    tree().clean();
    if (!blocked_on(packer().generate_tar_file_with_path(tree().base + "/pack.tar"))) {
        state.SkipWithError("tar step failed");
        return;
    }
    for (auto _ : state) {
        if (!vudo_compress::CompressShared::generate_gz_file_from_tar_path(tree().base +
                                                                           "/pack.tar"))
            state.SkipWithError("gzip step failed");
    }
}

BENCHMARK(BM_ComponentPack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TarCzf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DigestPassAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TarStepAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GzipStepAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // The packer's log records go to a work root of the run's own, not to the user's.
    vizuzaror_base::CrossedEnv::set_env("VIRAV_DATA_ROOT", tree().base + "/root");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
