// Calls the plug-in's C entries as its render instances do, from a process of its own: opens
// the library (argument 1), registers with the reader information and Pepper parameters of
// arguments 2 and 3 (URL-safe hexadecimal), answers "register <result>", then follows commands
// on standard input:
//   read <answer> <count>   count frame reads with a copy routine that answers <answer>;
//                           "reads <results...> copied <frames copied>"
// and ends when its standard input ends.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "pepper_canvas/pepper_canvas_entries.hpp"

namespace {

std::int32_t g_answer = 0;
int g_copied = 0;

std::int32_t copy_routine(void*, const std::uint8_t*, std::uint64_t, std::uint64_t, std::uint64_t,
                          bool) {
    ++g_copied;
    return g_answer;
}

const std::uint8_t* bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::cout << "error " << dlerror() << std::endl;
        return 3;
    }
    const auto registration =
        reinterpret_cast<decltype(&plugin_g_pepper_canvas_10_0_register_web_socket_logic)>(
            dlsym(library, "plugin_g_pepper_canvas_10_0_register_web_socket_logic"));
    const auto read =
        reinterpret_cast<decltype(&plugin_g_pepper_canvas_20_0_memory_channel_reader_read_data)>(
            dlsym(library, "plugin_g_pepper_canvas_20_0_memory_channel_reader_read_data"));
    if (!registration || !read) return 4;
    const std::string reader_info = argv[2], pepper_arg = argv[3], id = "probe";
    std::cout << "register "
              << registration(bytes(reader_info), reader_info.size(), bytes(pepper_arg),
                              pepper_arg.size(), bytes(id), id.size())
              << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command;
        int count = 0;
        words >> command >> g_answer >> count;
        g_copied = 0;
        std::string results;
        for (int n = 0; n < count; ++n)
            results += " " + std::to_string(read(nullptr, &copy_routine));
        std::cout << "reads" << results << " copied " << g_copied << std::endl;
    }
    // The library's runtime threads may still run.
    std::fflush(nullptr);
    _exit(0);
}
