#pragma once
// Close-on-exec for the sockets libcurl makes, so that no child that anything in the process
// starts holds one of them: its connections are opened through open_socket (SOCK_CLOEXEC), and
// the sockets it makes by itself without the flag (libcurl 7.88's multi handle makes a wake-up
// socket pair so) are marked right after the call that made them (NewSocketsMark).

#include <curl/curl.h>

#include <set>

namespace vudo_web_client::detail {

// libcurl's socket-opening callback (CURLOPT_OPENSOCKETFUNCTION): the socket made with
// SOCK_CLOEXEC.
curl_socket_t open_socket(void* unused, curlsocktype purpose, curl_sockaddr* address);

// Notes the process's open descriptors when made; mark() sets close-on-exec on every socket
// that is open then and was not before.
class NewSocketsMark {
  public:
    NewSocketsMark();
    void mark() const;

  private:
    std::set<int> before_;
};

}  // namespace vudo_web_client::detail
