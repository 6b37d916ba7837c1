/* Opens the add-on as a plain program would and drives its byte buffers and handles with the
 * handles the add-on gave out, numbers it never gave out, and handles of its other kind. Prints
 * one line per check and exits with the number of failed checks. Usage: probe <module> <root>. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "ipc_addon/ipc_addon_exports.h"

static int failures = 0;

static void check(int ok, const char* what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

/* The POSIX form of taking a function from dlsym. */
#define LOOK_UP(name)                                  \
    __typeof__(&name) p_##name;                        \
    *(void**)(&p_##name) = dlsym(module, #name);       \
    check(p_##name != NULL, "symbol " #name)

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s <module> <root>\n", argv[0]);
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 2;
    }
    LOOK_UP(web_socket_export_30_vec_u8_alloc);
    LOOK_UP(web_socket_export_31_vec_u8_set);
    LOOK_UP(web_socket_export_32_vec_u8_free);
    LOOK_UP(application_export_10_0_initialize_necessary_closure);
    LOOK_UP(application_export_10_1_set_service_via_console_output);
    LOOK_UP(application_export_10_2_register_connected);
    if (failures) return failures;

    void* manager = p_application_export_10_0_initialize_necessary_closure(
        (const uint8_t*)argv[2], strlen(argv[2]), NULL);
    check(manager != NULL, "the set-up gives a manager handle");
    void* buffer = p_web_socket_export_30_vec_u8_alloc();
    check(buffer != NULL, "alloc gives a handle");

    uint8_t bytes[5] = {1, 2, 3, 4, 5};
    /* Memory that is readable but holds no handle, and numbers never handed out. */
    uint64_t not_a_handle[4] = {0x1122334455667788u, 0, 0, 0};
    void* strangers[] = {(void*)(uintptr_t)0x1234, (void*)not_a_handle,
                         (void*)((uint8_t*)buffer + 8), manager};
    for (size_t i = 0; i < sizeof strangers / sizeof strangers[0]; ++i)
        check(p_web_socket_export_31_vec_u8_set(strangers[i], bytes, 5) == -1,
              "set on a handle that holds no byte buffer gives -1");
    check(p_web_socket_export_31_vec_u8_set(NULL, bytes, 5) == -1, "set on null gives -1");
    check(p_web_socket_export_31_vec_u8_set(buffer, NULL, 3) == -1,
          "a null pointer with a length gives -1");
    check(p_web_socket_export_31_vec_u8_set(buffer, bytes, 5) == 0, "the real handle still sets");
    check(p_web_socket_export_31_vec_u8_set(buffer, bytes, 0) == 0, "set of length 0");
    check(p_web_socket_export_31_vec_u8_set(buffer, NULL, 0) == 0, "set of length 0 from null");

    p_web_socket_export_32_vec_u8_free(NULL);
    p_web_socket_export_32_vec_u8_free(strangers[0]);
    p_web_socket_export_32_vec_u8_free(strangers[1]);
    p_web_socket_export_32_vec_u8_free(manager);
    check(p_web_socket_export_31_vec_u8_set(buffer, bytes, 2) == 0,
          "frees of null, strangers and the manager leave the buffer");

    const char* answer = "";
    check(p_application_export_10_1_set_service_via_console_output(buffer, (const uint8_t*)answer,
                                                                   0) == -1,
          "a byte buffer is no manager");
    check(p_application_export_10_1_set_service_via_console_output(
              strangers[1], (const uint8_t*)answer, 0) == -1,
          "a stranger is no manager");
    check(p_application_export_10_2_register_connected(strangers[0]) == -1,
          "register with a stranger gives -1");
    check(p_application_export_10_1_set_service_via_console_output(
              manager, (const uint8_t*)answer, 0) == 0,
          "the manager still takes an answer");

    p_web_socket_export_32_vec_u8_free(buffer);
    check(p_web_socket_export_31_vec_u8_set(buffer, bytes, 5) == -1, "a freed handle gives -1");
    p_web_socket_export_32_vec_u8_free(buffer);
    printf("%d failed\n", failures);
    return failures;
}
