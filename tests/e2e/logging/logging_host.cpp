// The host of the logging test: it logs, opens the two plug-ins named on its command line,
// hands them its registry, lets all three libraries load the probe record at once and then log
// from eight threads each at the same time.
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "logging_records.hpp"
#include "storage_probe_record.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"

namespace {

struct Plugin {
    std::string name;
    void* handle = nullptr;
    template <class F>
    F entry(const std::string& suffix) const {
        return reinterpret_cast<F>(dlsym(handle, ("plugin_c_" + name + suffix).c_str()));
    }
};

void print(const std::string& line) {
    vizuzaror_base::BaseLogBuilder::log_message_to_console(line);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const int count = std::stoi(argv[3]);
    VIZ_LOG_INFO("logging host starts with {} record(s) per thread", count);
    std::array<Plugin, 2> plugins = {Plugin{"logging_a"}, Plugin{"logging_b"}};
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        plugins[i].handle = dlopen(argv[1 + i], vizuzaror_base::kDlopenMode);
        if (!plugins[i].handle) return 3;
        plugins[i].entry<int (*)(void*)>("_01_0_take_registry")(
            vizuzaror_base::GlobalRefUnion::load_pointer());
    }

    std::array<std::string, 3> ids;
    {
        std::vector<std::jthread> loaders;
        for (std::size_t i = 0; i < plugins.size(); ++i)
            loaders.emplace_back([&, i] {
                char id[128] = {};
                plugins[i].entry<int (*)(char*, std::size_t)>("_03_0_load_record")(id, sizeof id);
                ids[i] = id;
            });
        loaders.emplace_back(
            [&] { ids[2] = storage_probe::ProbeRecord::load_from_file().m_device_id; });
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        print("record " + std::to_string(i) + ": " + ids[i]);

    {
        std::vector<std::jthread> libraries;
        for (const Plugin& plugin : plugins)
            libraries.emplace_back([&plugin, count] {
                plugin.entry<int (*)(int, int)>("_02_0_log_records")(8, count);
            });
        libraries.emplace_back([count] { logging_records::log_records("host", 8, count); });
    }
    print("done");
    return 0;
}
