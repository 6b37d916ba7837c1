// A test plug-in that logs through its own logger and loads the shared probe record, with a
// test-only hand-over entry in place of the loader's.
#include <cstddef>
#include <cstring>
#include <exception>

#include "logging_records.hpp"
#include "storage_probe_record.hpp"
#include "test_plugin_export.hpp"

TEST_PLUGIN_TAKE_REGISTRY(_01_0_take_registry)

TEST_PLUGIN_INT_ENTRY(_02_0_log_records)(int threads, int count) {
    try {
        logging_records::log_records(TEST_PLUGIN_NAME, threads, count);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// Copies the device id of the stored probe record, with its terminating zero.
TEST_PLUGIN_INT_ENTRY(_03_0_load_record)(char* out, std::size_t size) {
    try {
        const std::string id = storage_probe::ProbeRecord::load_from_file().m_device_id;
        if (id.size() + 1 > size) return -1;
        std::memcpy(out, id.c_str(), id.size() + 1);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}
