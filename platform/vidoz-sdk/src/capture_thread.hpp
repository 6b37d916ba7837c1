#pragma once
// One capturing camera or screen source: a thread that makes about fifteen frames a second of the
// configured size and hands them to the sink until stopped.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "frame_sink.hpp"

namespace vidoz::standin {

class CaptureThread {
  public:
    CaptureThread(FrameSink& sink, media::VIDEO_SOURCE_TYPE source, int width, int height);
    ~CaptureThread();
    CaptureThread(const CaptureThread&) = delete;
    CaptureThread& operator=(const CaptureThread&) = delete;

  private:
    void run();

    FrameSink& sink_;
    const media::VIDEO_SOURCE_TYPE source_;
    const int width_;
    const int height_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vidoz::standin
