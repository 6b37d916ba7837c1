#pragma once
// A stand-in's record of every call, one line each: kept in memory for tests in the process and,
// once a file is set, appended to that file (one write per line, so that lines of several
// processes do not mix) for tests in another process. Callers never pass a credential's value.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace standin_kit {

class CallLog {
  public:
    void append(std::string line);
    std::vector<std::string> snapshot() const;
    void clear();
    // Waits until a line holds `text`, at most `timeout`; whether one does. Lines appended
    // before the call count.
    bool wait_for_line(std::string_view text, std::chrono::milliseconds timeout) const;
    // The file that later lines are appended to; empty for none.
    void set_file(std::string path);
    std::string file() const;

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable appended_;
    std::vector<std::string> lines_;
    std::string file_;
};

}  // namespace standin_kit
