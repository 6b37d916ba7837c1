#pragma once
// The HTTP clients of the downloader and the image downloader, with their user agents: the TCP
// client and the half restricted to HTTP/3. A failed build is kept in the client's place and
// reaches whoever asks for that client. The library keeps one builder
// (ONCE_CELL_CLIENT_WEB_BUILDER) and hands out copies, which share the clients; build_self builds a
// new one once the kept one is more than 60 seconds old.

#include <cstdint>
#include <functional>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_client/web_client.hpp"

namespace vudo_web_client {

struct ClientWebNativeBuilder {
    // The client restricted to HTTP/3 with prior knowledge, or why it could not be built.
    vizuzaror_base::CrateResult<WebClient> m_h3_client;

    // User agent: the extra agent, " at client udp, ", the agent.
    static ClientWebNativeBuilder default_builder();
};

struct ClientWebBuilder {
    static constexpr std::uint64_t kRebuildAfterMicroSec = 60'000'000;

    vizuzaror_base::CrateResult<WebClient> m_tcp_client;
    ClientWebNativeBuilder m_native_builder;

    // User agent of the TCP client: the extra agent, " at client tcp, ", the agent; its failure
    // ends in ", native build error".
    static ClientWebBuilder default_builder();

    // A copy of the library's builder, rebuilt first when it is more than 60 s old.
    static vizuzaror_base::Task<ClientWebBuilder> build_self();
    // The TCP client of build_self's copy, or a copy of its build error.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<WebClient>> get_tcp_client();
    // The clock of build_self's age test, microseconds: the process clock unless a test sets
    // another (an empty function sets the process clock back).
    static void set_age_clock(std::function<std::uint64_t()> clock);

    // The build's target triple, ", " and its build time stamp.
    static std::string client_agent();
    // The "--user-agent=" setting and ", ", or empty without one (the UserAgent element).
    static std::string client_extra_agent();
};

// A host probe's result as the report's host choice logs it.
struct HostSelector {
    WebHeaderList m_header_map;
    std::string m_web_path;
    std::uint64_t m_cost_micro_sec = 0;

    // "path: ", the path, ", cost ", the duration text, ", header: ", the header map.
    std::string debug_string() const;
};

}  // namespace vudo_web_client
