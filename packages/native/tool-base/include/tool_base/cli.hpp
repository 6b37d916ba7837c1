#pragma once
// The process services both tools share: the standard streams as file handles, the exit hook
// (run once, by the at-exit entry or a termination signal) and the one exit path.
//
// Arming (setOnExit with a hook H): H is stored; runOnce takes the recursive lock of `once()`
// and, unless `hasRun`, sets it and calls H, so a second caller waits for the first and a nested
// call returns at once; runOnce is registered to run at exit (the entry marks the process as
// ending first, then drains the log) and for each of the exit signals. Each arming adds one
// at-exit entry and one handler per signal; they live for the life of the process.

#include <functional>
#include <mutex>
#include <string_view>

namespace tool_base {

// A file descriptor written as text.
class FileHandle {
  public:
    explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
    // The text's UTF-8 bytes, in one write call for what fits the pipe.
    void write(std::string_view text);
    int descriptor() const { return descriptor_; }

  private:
    int descriptor_;
};

class Once {
  public:
    std::recursive_mutex lock;
    bool hasRun = false;
};

struct CLI {
    static FileHandle& standardError();
    static FileHandle& standardOutput();
    static Once& once();
    // Arms the hook (above); an empty function is only stored.
    static void setOnExit(std::function<void()> hook);

    // The one exit path: runs the latest armed hook unless it runs or has run, drains the log
    // (at most two seconds) and leaves with _exit, so no static is destroyed under the tool's
    // threads. While the process is already ending, by exit (the hook runs from the at-exit
    // entry) or by an earlier exitProcess (a failure's exit runs the hook, whose own exit step
    // comes here), it does nothing and returns: the status of the exit in progress stands.
    static void exitProcess(int status);
    static bool processIsEnding();
};

}  // namespace tool_base
