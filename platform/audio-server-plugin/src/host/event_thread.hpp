#pragma once
// The host's serial event thread: listeners and configuration changes run on it one at a time,
// in the order posted. stop() drops what has not started, waits for the running event and ends
// the thread; later posts are dropped.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace audio_server_host {

class EventThread {
  public:
    EventThread();
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    void post(std::function<void()> event);
    void stop();
    bool on_thread() const;

  private:
    void run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace audio_server_host
