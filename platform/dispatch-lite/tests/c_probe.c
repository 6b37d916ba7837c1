/* A C program that queues work on a serial queue and waits for it: the header builds as plain C
   and the work runs with its context. Answers 0 when every item ran in order. */
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "dispatch_lite/dispatch.h"

struct progress {
    pthread_mutex_t lock;
    pthread_cond_t changed;
    int next;
    int in_order;
};

static void step(void* context) {
    struct progress* progress = context;
    pthread_mutex_lock(&progress->lock);
    progress->in_order = progress->in_order && strcmp(dispatch_queue_get_label(DISPATCH_CURRENT_QUEUE_LABEL), "c-probe") == 0;
    ++progress->next;
    pthread_cond_broadcast(&progress->changed);
    pthread_mutex_unlock(&progress->lock);
}

int main(void) {
    struct progress progress = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 1};
    dispatch_queue_t queue = dispatch_queue_create("c-probe", DISPATCH_QUEUE_SERIAL);
    for (int i = 0; i < 10; ++i) dispatch_async_f(queue, &progress, step);
    dispatch_after_f(dispatch_time(DISPATCH_TIME_NOW, 10 * NSEC_PER_MSEC), queue, &progress, step);
    pthread_mutex_lock(&progress.lock);
    while (progress.next < 11) pthread_cond_wait(&progress.changed, &progress.lock);
    pthread_mutex_unlock(&progress.lock);
    dispatch_release(queue);
    if (!progress.in_order) {
        fprintf(stderr, "c probe: an item ran outside its queue\n");
        return 1;
    }
    return 0;
}
