/*
 * Keeps one process's HalSystem in step with a state file that other processes also rewrite. Each
 * exchange takes the file lock first and the system's lock second; keeping that order everywhere
 * prevents a deadlock between a set and the watcher. The file is merged in before a local change
 * is written, since the whole state is written and would otherwise undo what others set. Rates of
 * hosted devices are only queued during the merge and are applied once the locks are released.
 */
#include "shared_state.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "hal_system.hpp"
#include "state_file.hpp"

namespace core_audio {

namespace {

constexpr const char* kStateFile = "system-state.json";

}  // namespace

// Holds the lock for the object's lifetime; closing the descriptor releases it. Each instance
// opens the file anew, and flock belongs to the open file, so two threads of one process exclude
// each other as well.
class SharedState::FileLock {
  public:
    explicit FileLock(const std::string& directory)
        : fd_(::open((directory + "/system-state.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                     0644)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

SharedState::SharedState(HalSystem& system, std::string directory)
    : system_(system),
      directory_(std::move(directory)),
      state_path_(directory_ + "/" + kStateFile) {
    std::error_code ignored;
    std::filesystem::create_directories(directory_, ignored);
    {
        FileLock lock(directory_);
        std::lock_guard hold(system_.lock);
        if (std::filesystem::exists(state_path_))
            take_file();
        else
            write_file();
    }
    // Comes after the block above because it takes the system's lock itself and may wait for the
    // plug-ins.
    take_hosted_rates(true);
    // The directory is watched and not the file, because each rename puts a new file in the old
    // one's place and a watch on the old one would go quiet.
    inotify_fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
    if (inotify_fd_ < 0 || stop_fd_ < 0 ||
        ::inotify_add_watch(inotify_fd_, directory_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        std::fprintf(stderr,
                     "core-audio: cannot watch %s; changes of other processes are not seen\n",
                     directory_.c_str());
        if (inotify_fd_ >= 0) ::close(inotify_fd_);
        // Makes watching() answer false; the stop descriptor is left to the destructor.
        inotify_fd_ = -1;
        return;
    }
    watcher_ = std::thread([this] { watch(); });
}

// The write wakes the poll in watch(). The join must come before the closes, since the thread
// still uses both descriptors.
SharedState::~SharedState() {
    if (watcher_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop_fd_, &one, sizeof one);
        watcher_.join();
    }
    if (inotify_fd_ >= 0) ::close(inotify_fd_);
    if (stop_fd_ >= 0) ::close(stop_fd_);
}

// The returned list holds the changes from the file first, then those made here. They are returned
// and not notified, as both locks are still held.
std::vector<PropertyChange> SharedState::update(
    const std::function<std::vector<PropertyChange>()>& change) {
    FileLock lock(directory_);
    std::lock_guard hold(system_.lock);
    std::vector<PropertyChange> changes = take_file();
    const std::vector<PropertyChange> made = change();
    if (!made.empty()) write_file();
    changes.insert(changes.end(), made.begin(), made.end());
    return changes;
}

std::vector<PropertyChange> SharedState::share(const std::function<void()>& change) {
    FileLock lock(directory_);
    std::lock_guard hold(system_.lock);
    std::vector<PropertyChange> changes = take_file();
    change();
    write_file();
    return changes;
}

// A missing or malformed file yields no changes and leaves this process's state alone; parse is
// told not to throw.
std::vector<PropertyChange> SharedState::take_file() {
    std::ifstream file(state_path_);
    if (!file) return {};
    const auto state = nlohmann::ordered_json::parse(file, nullptr, false);
    if (state.is_discarded()) return {};
    return apply_state(system_, state);
}

// The process id keeps two processes from sharing a temporary file. The inner block closes the
// stream, and so flushes it, before the rename; readers then see either the old state or the new
// one, never half of it.
void SharedState::write_file() {
    const std::string temporary = state_path_ + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << state_of(system_).dump(2) << '\n';
        if (!file) {
            std::fprintf(stderr, "core-audio: cannot write %s\n", temporary.c_str());
            return;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, state_path_, failed);
    if (failed) std::fprintf(stderr, "core-audio: cannot replace %s\n", state_path_.c_str());
}

void SharedState::watch() {
    alignas(inotify_event) char events[4096];
    for (;;) {
        pollfd waits[2] = {{inotify_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) continue;
        // Stop is looked at first, so file events still pending at shutdown are dropped.
        if (waits[1].revents) return;
        bool replaced = false;
        // The descriptor does not block, so reading goes on until the queue is empty and a burst
        // of events leads to one reload. Records vary in length: a header plus len bytes of
        // zero-padded name. Events of the temporary and lock files are passed over by name. This
        // process's own writes arrive too, but normally match its state and give no changes.
        for (ssize_t size; (size = ::read(inotify_fd_, events, sizeof events)) > 0;)
            for (char* at = events; at < events + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && std::string_view(event->name) == kStateFile) replaced = true;
                at += sizeof(inotify_event) + event->len;
            }
        if (!replaced) continue;
        std::vector<PropertyChange> changes;
        {
            FileLock lock(directory_);
            std::lock_guard hold(system_.lock);
            changes = take_file();
        }
        system_.listeners.notify(changes);
        // The plug-in's own notices report what the new rate changes.
        take_hosted_rates(false);
    }
}

// The queue is copied and emptied under the lock, then worked off without it. The bound is handed
// to each take_rate call in turn, so waits for several devices can add up. A rate not taken is
// reported only when settled is asked for.
void SharedState::take_hosted_rates(bool settled) {
    constexpr std::chrono::seconds kSettleBound{5};
    std::vector<std::pair<HostedDriver*, Float64>> to_take;
    {
        std::lock_guard hold(system_.lock);
        for (const auto& [device, rate] : system_.hosted_rates_to_apply)
            if (HostedDriver* hosted = system_.hosted(device)) to_take.emplace_back(hosted, rate);
        system_.hosted_rates_to_apply.clear();
    }
    for (const auto& [hosted, rate] : to_take)
        if (!hosted->take_rate(rate, settled ? std::optional(kSettleBound) : std::nullopt) &&
            settled)
            std::fprintf(stderr, "core-audio: %s has not taken the shared rate %g\n",
                         hosted->uid().c_str(), rate);
}

}  // namespace core_audio
