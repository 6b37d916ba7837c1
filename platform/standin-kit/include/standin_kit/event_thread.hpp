#pragma once
// A stand-in's serial event queue: its own thread runs the posted events one at a time, in the
// order posted; an event's exception ends with that event. stop() drops what has not started,
// waits for the running event and ends the thread (from one of its own events it lets that event
// finish as the last one); later posts are dropped. In synchronous mode there is no thread:
// post() runs the event on the caller's thread until stop().

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace standin_kit {

enum class EventMode { threaded, synchronous };

class EventThread {
  public:
    // `name` names the thread as tools show it (at most 15 characters); empty keeps the
    // process's name.
    explicit EventThread(EventMode mode = EventMode::threaded, std::string name = {});
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    void post(std::function<void()> event);
    void stop();
    // Whether stop() has not been called.
    bool running() const;
    // Whether the caller is the queue's own thread.
    bool on_thread() const;

  private:
    void run(const std::string& name);

    const bool synchronous_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace standin_kit
