/* Opens the add-on as a plain program would and drives the shared-memory exports: a channel
 * made by the writer manager and read back through a reader handle, frame descriptions set from
 * outside (python3's mmap) beyond the slot, 1000 failing reads for the limited error log,
 * descriptions without bytes per pixel that no callback may see, and handles of the other kind. Prints one line per check and exits with the number of failed
 * checks. Usage: probe <module> <python3> <slot_meta_outside.py> <launch parameter>; the launch
 * parameter is one of the program's own arguments, where the add-on looks for it. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ipc_addon/ipc_addon_exports.h"
#include "probe_checks.h"

static uint8_t answer[16384];
static uint64_t answer_size = 0;

static int32_t keep_answer(void* context, const uint8_t* bytes, uint64_t length) {
    (void)context;
    answer_size = length < sizeof(answer) ? length : 0;
    if (answer_size) memcpy(answer, bytes, length);
    return 0;
}

static int frames_seen = 0;
static int32_t look_at_frame(void* context, const uint8_t* pixels, uint32_t width, uint32_t height,
                             uint32_t rotation) {
    (void)context;
    (void)rotation;
    uint64_t sum = 0;
    for (uint64_t i = 0; i < (uint64_t)width * height * 4; ++i) sum += pixels[i];
    frames_seen += sum == (uint64_t)width * height * 4 * 9;
    return 0;
}

/* Counts the calls and keeps the sizes it was given, without reading a pixel. */
static int calls_seen = 0;
static int32_t count_call(void* context, const uint8_t* pixels, uint32_t width, uint32_t height,
                          uint32_t rotation) {
    (void)context;
    (void)pixels;
    (void)rotation;
    fprintf(stderr, "frame callback called with %u x %u\n", width, height);
    ++calls_seen;
    return 0;
}

/* python3 writes every slot's description as width x height x bytes per pixel. */
static int describe_slots(char** argv, const char* width, const char* height, const char* bpp) {
    char command[4096];
    snprintf(command, sizeof command, "%s %s %d %s %s %s", argv[2], argv[3], (int)getpid(), width,
             height, bpp);
    return system(command) == 0;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s <module> <python3> <script> <launch parameter>\n", argv[0]);
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 2;
    }
    LOOK_UP(shared_memory_export_60_alloc_memory_channel_reader);
    LOOK_UP(shared_memory_export_61_memory_channel_reader_read_data);
    LOOK_UP(shared_memory_export_70_alloc_memory_writer_manager);
    LOOK_UP(shared_memory_export_71_memory_writer_manager_insert);
    LOOK_UP(shared_memory_export_74_memory_writer_manager_write_data);
    LOOK_UP(shared_memory_export_75_0_memory_writer_manager_read_data);
    LOOK_UP(vidoz_basic_export_90_pending_wait);
    if (failures) return failures;

    void* manager = p_shared_memory_export_70_alloc_memory_writer_manager();
    const uint8_t ident[] = {0x5a, 0x02, 0x50, 0x01};
    check(p_shared_memory_export_71_memory_writer_manager_insert(manager, ident, sizeof ident,
                                                                 NULL, keep_answer) == 0,
          "71 answers");
    /* SharedMemoryAllocResult: field 4, a two-byte length, then the reader descriptor. */
    check(answer_size > 3 && answer[0] == 0x22, "a new channel's descriptor");
    if (failures) return failures;
    uint64_t length = (answer[1] & 0x7f) | ((uint64_t)(answer[2] & 0x7f) << 7);
    char* text = malloc(2 * length + 1);
    for (uint64_t i = 0; i < length; ++i) sprintf(text + 2 * i, "%02X", answer[3 + i]);
    void* reader = p_shared_memory_export_60_alloc_memory_channel_reader((const uint8_t*)text,
                                                                         2 * length);
    check(reader != NULL, "60 opens the descriptor of 71");

    static uint8_t frame[64 * 48 * 4];
    memset(frame, 9, sizeof frame);
    check(p_shared_memory_export_74_memory_writer_manager_write_data(
              manager, ident, sizeof ident, frame, 64, 48, 4, 0) == 0,
          "74 writes a frame");
    check(p_shared_memory_export_61_memory_channel_reader_read_data(reader, NULL, look_at_frame) ==
                  0 &&
              frames_seen == 1,
          "61 lends the frame");

    /* Handles of the other kind, nothing, and numbers never handed out. */
    uint64_t stranger[2] = {0x1122334455667788u, 0};
    check(p_shared_memory_export_61_memory_channel_reader_read_data(manager, NULL, look_at_frame) ==
              -1,
          "61 refuses a manager handle");
    check(p_shared_memory_export_61_memory_channel_reader_read_data(stranger, NULL,
                                                                    look_at_frame) == -1,
          "61 refuses memory that holds no handle");
    check(p_shared_memory_export_61_memory_channel_reader_read_data(reader, NULL, NULL) == -1,
          "61 refuses a null callback");
    check(p_shared_memory_export_71_memory_writer_manager_insert(reader, ident, sizeof ident, NULL,
                                                                 keep_answer) == -1,
          "71 refuses a reader handle");
    check(p_shared_memory_export_74_memory_writer_manager_write_data(NULL, ident, sizeof ident,
                                                                     frame, 64, 48, 4, 0) == -1,
          "74 refuses a null handle");
    check(p_shared_memory_export_74_memory_writer_manager_write_data(manager, NULL, 4, frame, 64,
                                                                     48, 4, 0) == -1,
          "74 refuses a null identifier with a length");
    check(p_shared_memory_export_74_memory_writer_manager_write_data(manager, ident, sizeof ident,
                                                                     NULL, 64, 48, 4, 0) == -1,
          "74 refuses null pixels");

    check(describe_slots(argv, "65535", "65535", "4"),
          "python3 sets the slot descriptions beyond the slot");
    int refused = 0;
    for (int i = 0; i < 1000; ++i)
        refused += p_shared_memory_export_61_memory_channel_reader_read_data(reader, NULL,
                                                                            look_at_frame) == -2;
    check(refused == 1000 && frames_seen == 1, "61 gives -2 for a description beyond the slot");
    answer_size = 0;
    check(p_shared_memory_export_75_0_memory_writer_manager_read_data(
              manager, ident, sizeof ident, NULL, keep_answer, 1) == 0 &&
              answer_size > 0 && answer[answer_size - 2] != 0,
          "a snapshot of that slot is an element, not a crash");
    /* No bytes per pixel: the slot's frame is empty while width x height x 4 is 17 GB, or 2^64
     * (0 once wrapped); the callback reads width x height x 4 bytes and never sees them. */
    static const char* const lies[][3] = {{"65535", "65535", "0"},
                                          {"2147483648", "2147483648", "0"}};
    for (int k = 0; k < 2; ++k) {
        check(describe_slots(argv, lies[k][0], lies[k][1], lies[k][2]),
              "python3 sets a description without bytes per pixel");
        int lied = 0;
        for (int i = 0; i < 10; ++i)
            lied += p_shared_memory_export_61_memory_channel_reader_read_data(reader, NULL,
                                                                             count_call) == -2;
        check(lied == 10 && calls_seen == 0, "61 gives -2 and no callback for a lying description");
    }
    /* The final wait waits for the limited log's summary task. */
    check(p_vidoz_basic_export_90_pending_wait() == 0, "90 waits for the add-on's tasks");
    free(text);
    return failures;
}
