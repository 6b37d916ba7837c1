#pragma once
// The client's diagnostic output: on when the options ask for it, through their logger or to
// standard error (one write per line), with the user part of every URL shown as "<redacted>".

#include <string_view>

#include "sentry_native/sentry_client.h"

namespace sentry_standin {

struct Diagnostic {
    bool enabled = false;
    sentry_logger_function_t logger = nullptr;
    void* userdata = nullptr;

    void log(sentry_level_t level, std::string_view message) const;
};

}  // namespace sentry_standin
