#pragma once
// The system state shared by the processes that read one state directory: "system-state.json",
// read and written whole under an exclusive lock of "system-state.lock" (flock). A set made here
// first takes what others wrote, then writes the state with the change (a temporary file renamed
// over the old one). A watcher thread sees the file replaced (inotify) and hands this process's
// listeners what another process changed. The rates set on hosted devices are set on this
// process's copies of the plug-ins: at the start before the first answer, later by the watcher.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "listener_table.hpp"

namespace core_audio {

class HalSystem;

class SharedState {
  public:
    // Takes the directory's state, or writes this process's when there is none yet, and starts
    // watching. The directory is made when missing.
    SharedState(HalSystem& system, std::string directory);
    // Ends the watcher.
    ~SharedState();
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    bool watching() const { return inotify_fd_ >= 0; }
    // Under the file lock: takes the file's state, runs `change` (under the system's lock) and
    // writes the state back when it changed something. The changes of both, to notify.
    std::vector<PropertyChange> update(const std::function<std::vector<PropertyChange>()>& change);
    // Like update, for a change of this process's state that no listener of its own hears of
    // (the hosted devices' rates): the file is written all the same.
    std::vector<PropertyChange> share(const std::function<void()>& change);

  private:
    class FileLock;
    std::vector<PropertyChange> take_file();  // under the file lock and the system's lock
    void write_file();                        // likewise
    // Sets the rates that other processes set on hosted devices, taken from the file, on this
    // process's copies of the plug-ins, outside the system's lock. With `settled` it waits (within
    // a bound) until each copy has taken its rate, so that a process starting later answers with
    // the shared rate from its first call, as it does for a configured device.
    void take_hosted_rates(bool settled);
    void watch();

    HalSystem& system_;
    const std::string directory_;
    const std::string state_path_;
    int inotify_fd_ = -1;
    int stop_fd_ = -1;
    std::thread watcher_;
};

}  // namespace core_audio
