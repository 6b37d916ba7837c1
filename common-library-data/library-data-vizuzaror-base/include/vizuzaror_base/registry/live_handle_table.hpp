#pragma once
// The live objects of one kind whose addresses crossed a C entry or travel as numbers. A handle
// that comes back is looked up here, never dereferenced on trust: an address that the table
// never handed out, or that was taken back, is unknown.

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace vizuzaror_base {

class LiveHandleTable {
  public:
    // The object at the address is live from now on.
    void insert(std::uint64_t address);
    // The object at the address is gone; a later look-up of it fails.
    void erase(std::uint64_t address);
    // Erases the address and says whether it was live: of two callers that give one object back,
    // exactly one gets true.
    bool take(std::uint64_t address);
    // Whether the address is one of the live objects.
    bool contains(std::uint64_t address) const;

  private:
    mutable std::mutex lock_;
    std::unordered_set<std::uint64_t> live_;
};

}  // namespace vizuzaror_base
