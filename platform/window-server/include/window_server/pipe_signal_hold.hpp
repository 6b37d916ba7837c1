#pragma once
// A write to a server that has gone away raises SIGPIPE on the writing thread, and its default
// action ends the process. While a hold lives, SIGPIPE is blocked on the thread that made it;
// when the hold ends, a SIGPIPE raised meanwhile is taken off the thread and the thread's mask
// is as it was, so the failed write is only an error (EPIPE) for the caller. The process's
// signal actions are never changed: the host (node, a test runner) keeps its own. A thread that
// blocks SIGPIPE itself is left as it is, and holds nest.

namespace window_server {

class PipeSignalHold {
  public:
    PipeSignalHold();
    ~PipeSignalHold();
    PipeSignalHold(const PipeSignalHold&) = delete;
    PipeSignalHold& operator=(const PipeSignalHold&) = delete;

  private:
    // This hold blocked SIGPIPE (it was not blocked before).
    bool blocked_ = false;
};

}  // namespace window_server
