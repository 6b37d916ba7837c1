#pragma once
// Test helpers: a waker that counts its wakes, a poller with its own waker, a future that becomes
// ready when told and never wakes anyone, and a capture of standard error through a pipe.

#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "vizuzaror_base/async/future.hpp"

namespace async_test {

using namespace vizuzaror_base;

class CountingWake final : public WakeTarget {
  public:
    void wake() noexcept override { count_.fetch_add(1); }
    int count() const { return count_.load(); }

  private:
    std::atomic<int> count_{0};
};

// One pretend task: polls futures with its own counting waker.
class Poller {
  public:
    Poller() : wake_(std::make_shared<CountingWake>()), waker_(wake_) {}
    template <class F>
    auto poll(F& future) {
        Context cx(waker_);
        return future.poll(cx);
    }
    int wakes() const { return wake_->count(); }
    const Waker& waker() const { return waker_; }

  private:
    std::shared_ptr<CountingWake> wake_;
    Waker waker_;
};

// Ready with its value once `open` is set; never registers a waker.
template <class T>
class Manual {
  public:
    Manual(std::shared_ptr<std::atomic<bool>> open, T value)
        : open_(std::move(open)), value_(std::move(value)) {}
    Poll<T> poll(Context&) {
        if (!open_->load()) return kPending;
        return value_;
    }

  private:
    std::shared_ptr<std::atomic<bool>> open_;
    T value_;
};

// Sends what is written to file descriptor 2 into a pipe until destroyed.
class StderrCapture {
  public:
    StderrCapture() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        read_ = fds[0];
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
    }
    ~StderrCapture() {
        restore();
        if (read_ >= 0) ::close(read_);
    }
    // Puts standard error back; what was written stays readable.
    void restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    // Reads until the text has appeared (blocking), and gives everything read so far.
    const std::string& read_until(const std::string& text) {
        while (text_.find(text) == std::string::npos && read_some()) {
        }
        return text_;
    }
    // After restore(): everything that was written.
    const std::string& read_all() {
        while (read_some()) {
        }
        return text_;
    }

  private:
    bool read_some() {
        char buf[4096];
        const ssize_t n = ::read(read_, buf, sizeof buf);
        if (n <= 0) return false;
        text_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    int read_ = -1;
    int saved_ = -1;
    std::string text_;
};

inline int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace async_test
