#pragma once
// The serial event queue of one sub-cloud: its own thread runs the posted events in order;
// stop() drops what has not started, waits for the running one and ends the thread, so nothing
// runs afterwards. In synchronous mode post() runs the event on the caller's thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace trtc::standin {

class EventThread {
  public:
    explicit EventThread(bool synchronous);
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    void post(std::function<void()> event);
    void stop();

  private:
    void run();

    const bool synchronous_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace trtc::standin
