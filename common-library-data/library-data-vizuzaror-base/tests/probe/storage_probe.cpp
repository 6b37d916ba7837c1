// Runs one record-storage scenario in a fresh process and prints what happened, one line per
// step. The first argument names the scenario; settings follow as --key=value.
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "storage_probe_record.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"

using namespace vizuzaror_base;
using storage_probe::OtherRecord;
using storage_probe::ProbeRecord;
using storage_probe::ProbeRecordNext;

namespace {

void print(const std::string& line) { BaseLogBuilder::log_message_to_console(line); }

std::string state_text(const CrateResult<StorageSaveState>& state) {
    if (!state) return "Err";
    return *state == StorageSaveState::Written ? "Written" : "Throttled";
}

template <class T>
void save_at(std::string_view id, std::uint64_t second) {
    print(std::string(id) + " at " + std::to_string(second) + ": " +
          state_text(T::make(std::string(id)).save_to_file_at(second)));
}

template <class T>
void print_stored() {
    auto stored = T::load_from_file_result();
    print("stored: " + (stored ? stored->m_device_id : std::string("nothing")));
}

int throttle() {
    save_at<ProbeRecord>("one", 1000);
    save_at<ProbeRecord>("two", 1059);
    print_stored<ProbeRecord>();
    save_at<ProbeRecord>("two", 1060);
    print_stored<ProbeRecord>();
    // Same last name, other version: its own file and window.
    save_at<ProbeRecordNext>("next", 1061);
    print_stored<ProbeRecord>();
    // The clock moved back: skipped until the last write plus 60.
    save_at<ProbeRecord>("three", 900);
    save_at<ProbeRecord>("three", 1119);
    save_at<ProbeRecord>("three", 1120);
    print_stored<ProbeRecord>();
    // A failed write does not start the window: a plain file stands where the directory goes.
    const std::string blocker = OtherRecord::prefix();
    (void)FileSystem::new_file_result(blocker, "blocker");
    save_at<OtherRecord>("other", 2000);
    (void)FileSystem::remove_file(blocker);
    save_at<OtherRecord>("other", 2001);
    print_stored<OtherRecord>();
    return 0;
}

int load() {
    print("id: " + ProbeRecord::load_from_file().m_device_id);
    // The load's own save started this process's window for the file.
    print("save after load: " +
          state_text(ProbeRecord::make("after").save_to_file_at(trait_storage_now_sec())));
    return 0;
}

int race() {
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<std::string> ids(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                ids[t] = ProbeRecord::load_from_file().m_device_id;
            });
    }
    for (const auto& id : ids) print("id: " + id);
    return 0;
}

// Saves two large records by turns until it is killed.
int writer() {
    const std::array<ProbeRecord, 2> records = {ProbeRecord::make("A", std::string(1 << 20, 'a')),
                                                ProbeRecord::make("B", std::string(1 << 20, 'b'))};
    for (std::uint64_t n = 0;; ++n) {
        if (auto saved = records[n % 2].save_to_file_now(); !saved) {
            print("save error: " + saved.error().compact());
            return 1;
        }
        print("saved " + std::to_string(n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string_view scenario = argv[1];
    if (scenario == "throttle") return throttle();
    if (scenario == "load") return load();
    if (scenario == "race") return race();
    if (scenario == "writer") return writer();
    return 2;
}
