#pragma once
// The latest GLFW error of the process (code and description), kept for the life of the process.

#include <mutex>
#include <string>

struct LastCodeStorage {
    static LastCodeStorage m_lcs;

    void set_code_msg(int code, std::string message);
    int code();
    // "<code>: <message>".
    std::string code_msg();

  private:
    std::mutex m_mutex;
    int m_code = 0;
    std::string m_message;
};
