#pragma once
// The host's record of what the plug-in asked of it and what it did with the plug-in, one line
// each ("WriteToStorage box acquired false: 0"), kept in memory for tests in the process and,
// once a file is set, appended to that file for tests in another process.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace audio_server_host {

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

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable appended_;
    std::vector<std::string> lines_;
    std::string file_;
};

}  // namespace audio_server_host
