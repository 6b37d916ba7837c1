#pragma once
// The fastest of a service's candidate addresses by ICMP echo, blocking the calling thread (the
// add-on runtime's pool for blocking work) while the candidates' series run on its workers.

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace name_lookup_addon {

// Opens the IPv4 and the IPv6 echo facility (either refused: its error), then probes every
// candidate that parses as an address with two requests, all at once, and gives the reply address
// of the one with the smallest average round trip (the earlier on a tie), or nothing when none
// answered. A candidate that does not parse gets one line on standard error: the text,
// " parse to ipaddr error: " and the parser's message.
std::expected<std::optional<std::string>, std::string> ping_batch(
    const std::vector<std::string>& candidates);

}  // namespace name_lookup_addon
