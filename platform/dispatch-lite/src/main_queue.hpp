#pragma once
// The main queue: its items wait until the main loop drains them on the main thread; queueing
// one wakes the loop through the hook the loop set.

#include "queue.hpp"

namespace dispatch_lite {

dispatch_queue_t main_queue();
void enqueue_main(Item item);
// Whether the calling thread is the process's main thread.
bool on_main_thread();

}  // namespace dispatch_lite
