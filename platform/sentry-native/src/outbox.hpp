#pragma once
// The envelopes of one destination on disk ("<database>/outbox-<destination>/"): each is written
// before it is sent and removed once the service accepted or refused it for good. A process
// holds an exclusive lock on every envelope it is sending, so that another process's start does
// not send the same one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentry_standin {

// One envelope file claimed by this process: open and locked until it is released or removed.
class ClaimedEnvelope {
  public:
    ClaimedEnvelope(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    ClaimedEnvelope(ClaimedEnvelope&& other) noexcept;
    ClaimedEnvelope& operator=(ClaimedEnvelope&& other) noexcept;
    ClaimedEnvelope(const ClaimedEnvelope&) = delete;
    ClaimedEnvelope& operator=(const ClaimedEnvelope&) = delete;
    // Unlocks and keeps the file for a later start.
    ~ClaimedEnvelope();

    const std::string& path() const { return path_; }
    std::string file_name() const;
    // The file's bytes, or none when it cannot be read.
    std::optional<std::string> read() const;
    // Removes the file (the lock goes with it).
    void remove();

  private:
    std::string path_;
    int fd_ = -1;
};

class Outbox {
  public:
    // The outbox directory is created (with its parents) when missing; none when it cannot be.
    static std::optional<Outbox> open(std::string_view database, std::string_view name);

    const std::string& directory() const { return directory_; }
    // Writes the envelope under a new name (through a temporary file) and claims it.
    std::optional<ClaimedEnvelope> store(std::string_view bytes) const;
    // The envelopes left by earlier runs that no other process is sending, oldest first.
    std::vector<ClaimedEnvelope> claim_leftovers() const;

  private:
    explicit Outbox(std::string directory) : directory_(std::move(directory)) {}
    std::string directory_;
};

}  // namespace sentry_standin
