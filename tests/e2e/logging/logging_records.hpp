#pragma once
// What the host and the plug-ins of the logging test write: many records from many threads.

#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_base/logging/log_macros.hpp"

namespace logging_records {

inline void log_records(const std::string& library, int threads, int count) {
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&library, t, count] {
            for (int i = 0; i < count; ++i) VIZ_LOG_INFO("{} thread {} record {}", library, t, i);
        });
}

}  // namespace logging_records
