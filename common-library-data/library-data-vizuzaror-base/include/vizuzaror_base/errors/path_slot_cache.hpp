#pragma once
// A small per-thread cache of what is worked out from a source file path: the paths of error
// positions and log records are mostly literals of the calling code, few and used again and
// again, so each one's value is made once and found again by a cheap hash of the path's length
// and last bytes. Two paths in one slot only cost the value's making again.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vizuzaror_base {

// The slot hash: the length and the last sixteen bytes, where the paths of one tree differ.
std::size_t path_slot_hash(std::string_view path);

template <class Value, std::size_t N = 64>
class PathSlotCache {
  public:
    // The value for the path, made by `make(path)` when the path's slot holds another.
    template <class Make>
    const Value& get(std::string_view path, Make&& make) {
        Slot& slot = slots_[path_slot_hash(path) % N];
        if (!slot.used || slot.path != path) {
            slot.path = path;
            slot.value = make(path);
            slot.used = true;
        }
        return slot.value;
    }

  private:
    struct Slot {
        std::string path;
        Value value{};
        bool used = false;
    };
    std::array<Slot, N> slots_;
};

}  // namespace vizuzaror_base
