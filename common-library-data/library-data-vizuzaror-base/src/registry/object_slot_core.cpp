#include "vizuzaror_base/registry/object_slot_core.hpp"

namespace vizuzaror_base::detail {

namespace {

void destroy_list(SlotCell* cell) noexcept {
    while (cell) {
        SlotCell* next = cell->next_retired;
        cell->destroy(cell);
        cell = next;
    }
}

}  // namespace

ObjectSlotCore::~ObjectSlotCore() {
    if (SlotCell* cell = cell_.exchange(nullptr)) cell->destroy(cell);
    destroy_list(retired_.exchange(nullptr));
}

void ObjectSlotCore::leave_read() noexcept {
    if (readers_.fetch_sub(1) == 1 && retired_.load()) reclaim();
}

void ObjectSlotCore::publish(SlotCell* cell) noexcept {
    if (SlotCell* previous = cell_.exchange(cell)) retire(previous);
    reclaim();
}

void ObjectSlotCore::push_retired(SlotCell* first, SlotCell* last) noexcept {
    SlotCell* head = retired_.load();
    do {
        last->next_retired = head;
    } while (!retired_.compare_exchange_weak(head, first));
}

void ObjectSlotCore::reclaim() noexcept {
    // Take the list first, then count the readers. Every cell in the list left the slot before
    // the list was taken, so a reader that loaded one of them entered before the count is read.
    SlotCell* list = retired_.exchange(nullptr);
    if (!list) return;
    if (readers_.load() == 0) {
        destroy_list(list);
        return;
    }
    SlotCell* last = list;
    while (last->next_retired) last = last->next_retired;
    push_retired(list, last);
}

}  // namespace vizuzaror_base::detail
