#pragma once
// Starting the reporter and waiting for it with a deadline, using only system calls, so
// that the crash path can start it while another thread holds the allocator's lock.

#include <spawn.h>

#include <string_view>

#include "crash_text.hpp"

namespace vudo_crash_collection::detail {

// The child's working directory, its descriptors (the standard streams only) and its signal
// state (nothing blocked, crash signals at their default action), made once.
class SpawnSetup {
  public:
    SpawnSetup() = default;
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    // False with errno set when the attributes cannot be made.
    bool init(const char* working_directory);
    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool ready_ = false;
};

struct SpawnPlan {
    const char* program = nullptr;  // "./engine-host", relative to the working directory
    char* const* argv = nullptr;    // ends with nullptr
    const SpawnSetup* setup = nullptr;
    long deadline_ms = 0;
    std::string_view launcher_debug;  // the launcher's alternate debug form, for errors
};

// Starts the child with this process's environment and waits until it ends or the deadline
// passes (the child is then killed). True for exit status 0; otherwise the error is in `error`.
bool spawn_and_wait(const SpawnPlan& plan, CrashErrorChain& error);

}  // namespace vudo_crash_collection::detail
