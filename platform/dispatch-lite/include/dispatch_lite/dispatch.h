#pragma once
/* The dispatch subset: the global queues (concurrent, one per priority) and labelled serial
   queues, on a pool of worker threads of this library; work items are C functions with a
   context, run at once, synchronously or after a time. C++ callables: dispatch.hpp. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DISPATCH_LITE_EXPORT __attribute__((visibility("default")))

typedef struct dispatch_queue_s* dispatch_queue_t;
typedef struct dispatch_queue_attr_s* dispatch_queue_attr_t;
typedef void (*dispatch_function_t)(void* context);

/* Nanoseconds of the monotonic clock (the host clock of mach_absolute_time). */
typedef uint64_t dispatch_time_t;
#define DISPATCH_TIME_NOW ((dispatch_time_t)0)
#define DISPATCH_TIME_FOREVER (~(dispatch_time_t)0)
#define NSEC_PER_SEC 1000000000ull
#define NSEC_PER_MSEC 1000000ull
#define NSEC_PER_USEC 1000ull
#define USEC_PER_SEC 1000000ull

#define DISPATCH_QUEUE_PRIORITY_HIGH 2
#define DISPATCH_QUEUE_PRIORITY_DEFAULT 0
#define DISPATCH_QUEUE_PRIORITY_LOW (-2)
#define DISPATCH_QUEUE_PRIORITY_BACKGROUND INT16_MIN

#define DISPATCH_QUEUE_SERIAL ((dispatch_queue_attr_t)NULL)
#define DISPATCH_CURRENT_QUEUE_LABEL ((dispatch_queue_t)NULL)

/* The global queue of a priority: items run concurrently, higher priorities first. NULL for an
   unknown priority or flags other than 0. Global queues are never freed. */
DISPATCH_LITE_EXPORT dispatch_queue_t dispatch_get_global_queue(intptr_t identifier,
                                                                uintptr_t flags);
/* The main queue, a serial queue labelled "dispatch-lite.main" whose items run on the main
   thread, in order, when the process's main loop drains it (dispatch_lite_main_queue_drain);
   never freed. */
DISPATCH_LITE_EXPORT dispatch_queue_t dispatch_get_main_queue(void);
/* A serial queue (one reference): items run one at a time in the order queued, on the pool at
   default priority. Only DISPATCH_QUEUE_SERIAL is accepted; other attributes give NULL. */
DISPATCH_LITE_EXPORT dispatch_queue_t dispatch_queue_create(const char* label,
                                                            dispatch_queue_attr_t attr);
/* The queue's label ("" when made without one), valid while the queue lives; for
   DISPATCH_CURRENT_QUEUE_LABEL the label of the queue whose item the calling thread runs, or ""
   on a thread that runs none. */
DISPATCH_LITE_EXPORT const char* dispatch_queue_get_label(dispatch_queue_t queue);
/* Queued and timed items hold their queue: a queue is freed after its last release and its
   last item. */
DISPATCH_LITE_EXPORT void dispatch_retain(dispatch_queue_t queue);
DISPATCH_LITE_EXPORT void dispatch_release(dispatch_queue_t queue);

/* A queue reference that is no live queue is refused: the call is reported on standard error
   and the work dropped. */
DISPATCH_LITE_EXPORT void dispatch_async_f(dispatch_queue_t queue, void* context,
                                           dispatch_function_t work);
/* Runs the work on the queue and returns after it: on the calling thread for a global queue,
   after the items queued before it for a serial queue. A synchronous call onto the serial queue
   whose item the calling thread runs would wait for ever: it is reported and the process
   aborts, as the platform's does; so does one onto the main queue from the main thread. */
DISPATCH_LITE_EXPORT void dispatch_sync_f(dispatch_queue_t queue, void* context,
                                          dispatch_function_t work);
/* Queues the work at the time (at once for a time already passed; never for
   DISPATCH_TIME_FOREVER). */
DISPATCH_LITE_EXPORT void dispatch_after_f(dispatch_time_t when, dispatch_queue_t queue,
                                           void* context, dispatch_function_t work);
/* `when` (DISPATCH_TIME_NOW for now) plus `delta` nanoseconds, held between now's earliest
   time and DISPATCH_TIME_FOREVER. */
DISPATCH_LITE_EXPORT dispatch_time_t dispatch_time(dispatch_time_t when, int64_t delta);

/* Of this library: the forms behind the C++ callables. `drop` frees the context of work that
   will not run (refused queue, DISPATCH_TIME_FOREVER), so that no callable is lost unfreed. */
DISPATCH_LITE_EXPORT void dispatch_lite_async_owned(dispatch_queue_t queue, void* context,
                                                    dispatch_function_t work,
                                                    dispatch_function_t drop);
DISPATCH_LITE_EXPORT void dispatch_lite_after_owned(dispatch_time_t when, dispatch_queue_t queue,
                                                    void* context, dispatch_function_t work,
                                                    dispatch_function_t drop);
/* Of this library, for the main loop that serves the main queue: `wake` is called (from any
   thread) when an item is queued and no wake-up is pending since the last drain, and right away
   when items wait already; the loop then calls dispatch_lite_main_queue_drain on the main thread,
   which runs the items queued before it (a call from another thread is reported and runs
   nothing). */
DISPATCH_LITE_EXPORT void dispatch_lite_main_queue_set_wakeup(dispatch_function_t wake,
                                                              void* context);
DISPATCH_LITE_EXPORT void dispatch_lite_main_queue_drain(void);
/* Writes one line "dispatch-lite: <text>" to standard error. */
DISPATCH_LITE_EXPORT void dispatch_lite_report(const char* text);

#ifdef __cplusplus
}
#endif
