// The latest GLFW error under its mutex.

#include "last_code_storage.hpp"

#include <fmt/format.h>

// Keeps the latest GLFW error's code and text under one mutex, so a reader on another thread does
// not get halves of two errors.
LastCodeStorage LastCodeStorage::m_lcs;

void LastCodeStorage::set_code_msg(int code, std::string message) {
    const std::lock_guard lock(m_mutex);
    m_code = code;
    m_message = std::move(message);
}

int LastCodeStorage::code() {
    const std::lock_guard lock(m_mutex);
    return m_code;
}

// Reads the members directly, since calling code() here would lock the same non-recursive mutex
// twice.
std::string LastCodeStorage::code_msg() {
    const std::lock_guard lock(m_mutex);
    return fmt::format("{}: {}", m_code, m_message);
}
