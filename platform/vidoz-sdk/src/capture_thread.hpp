#pragma once
// The frame clock of one capturing camera or screen source or of one remote user's video: a
// thread that hands about fifteen frame numbers a second, from `first`, to its delivery until
// stopped.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace vidoz::standin {

class CaptureThread {
  public:
    explicit CaptureThread(std::function<void(std::uint32_t number)> deliver,
                           std::uint32_t first = 0);
    ~CaptureThread();
    CaptureThread(const CaptureThread&) = delete;
    CaptureThread& operator=(const CaptureThread&) = delete;

  private:
    void run(std::uint32_t first);

    const std::function<void(std::uint32_t number)> deliver_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vidoz::standin
