// A test plug-in that logs through its own logger and loads the shared probe record, with a
// test-only hand-over entry in place of the loader's.
#include <cstddef>
#include <cstring>
#include <exception>

#include "logging_records.hpp"
#include "storage_probe_record.hpp"
#include "vizuzaror_base/global_ref_union.hpp"

#define LOGGING_TEXT2(a) #a
#define LOGGING_TEXT(a) LOGGING_TEXT2(a)
#define LOGGING_CAT2(a, b) a##b
#define LOGGING_CAT(a, b) LOGGING_CAT2(a, b)
#define LOGGING_ENTRY(suffix) LOGGING_CAT(LOGGING_CAT(plugin_c_, LOGGING_SHORT_NAME), suffix)
#define LOGGING_EXPORT extern "C" __attribute__((visibility("default")))

LOGGING_EXPORT int LOGGING_ENTRY(_01_0_take_registry)(void* address) {
    vizuzaror_base::GlobalRefUnion::replaced_pointer_wrapper(
        static_cast<vizuzaror_base::GlobalRefUnion*>(address));
    return 0;
}

LOGGING_EXPORT int LOGGING_ENTRY(_02_0_log_records)(int threads, int count) {
    try {
        logging_records::log_records(LOGGING_TEXT(LOGGING_SHORT_NAME), threads, count);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

// Copies the device id of the stored probe record, with its terminating zero.
LOGGING_EXPORT int LOGGING_ENTRY(_03_0_load_record)(char* out, std::size_t size) {
    try {
        const std::string id = storage_probe::ProbeRecord::load_from_file().m_device_id;
        if (id.size() + 1 > size) return -1;
        std::memcpy(out, id.c_str(), id.size() + 1);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}
