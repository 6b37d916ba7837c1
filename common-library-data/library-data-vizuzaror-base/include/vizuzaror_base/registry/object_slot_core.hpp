#pragma once
// The type-free part of an atomically replaceable slot: the pointer to the current cell, and the
// reader count and list of replaced cells that keep a replaced cell alive while a reader may
// still be copying out of it. Readers and replacements never wait for each other.

#include <atomic>
#include <cstddef>

namespace vizuzaror_base::detail {

// The head of every cell; the typed part follows in the cell's own type.
struct SlotCell {
    SlotCell* next_retired = nullptr;
    void (*destroy)(SlotCell*) = nullptr;
};

class ObjectSlotCore {
  public:
    ObjectSlotCore() = default;
    ObjectSlotCore(const ObjectSlotCore&) = delete;
    ObjectSlotCore& operator=(const ObjectSlotCore&) = delete;
    // Frees the current cell and every replaced one; no reader or swap may still run.
    ~ObjectSlotCore();

    // A reader announces itself before it loads the cell and leaves once it holds its own copy;
    // no cell that it may have loaded is freed in between.
    void enter_read() noexcept { readers_.fetch_add(1); }
    void leave_read() noexcept;
    SlotCell* load() const noexcept { return cell_.load(); }
    // Whether the slot still holds `seen`; when it does not, `seen` becomes the current cell.
    bool confirm(SlotCell*& seen) noexcept { return cell_.compare_exchange_strong(seen, seen); }
    // Makes `cell` current; the previous cell is freed once no reader can still use it.
    void publish(SlotCell* cell) noexcept;

  private:
    void retire(SlotCell* cell) noexcept { push_retired(cell, cell); }
    void push_retired(SlotCell* first, SlotCell* last) noexcept;
    void reclaim() noexcept;

    std::atomic<SlotCell*> cell_{nullptr};
    std::atomic<std::size_t> readers_{0};
    std::atomic<SlotCell*> retired_{nullptr};
};

}  // namespace vizuzaror_base::detail
