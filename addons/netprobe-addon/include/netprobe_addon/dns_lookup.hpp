#pragma once
// The look-ups of the add-on on a channel of its own: a name's addresses the way both look-ups
// ask for them (a literal answers itself, the hosts file comes first, A records first and AAAA
// records only when the A query fails or finds none), one query of one record type, and the
// texts of the resolver's failures.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "netprobe_addon/dns_channel.hpp"
#include "netprobe_addon/dns_message.hpp"

namespace netprobe_addon {

// The answer's records, or the failure's text.
using RecordsOutcome = std::expected<std::vector<DnsRecord>, std::string>;
using RecordsDone = std::move_only_function<void(RecordsOutcome)>;

// The addresses of `host`, through the search list, on the channel's strand; `done` gets every
// record of the answer that holds them (CNAME records included), or the failure of the last
// query (the AAAA one when the A one found nothing). Answers from a literal or the hosts file
// are made records whose owner is the name as given.
void lookup_ip(std::shared_ptr<DnsChannel> channel, std::string host, RecordsDone done);

// One query of the name and type, as given (no search list, no hosts file): the answer's records
// when it holds one of the type, else the failure.
void query_records(std::shared_ptr<DnsChannel> channel, std::string name, std::uint16_t type,
                   RecordsDone done);

// The failure text of a c-ares status for a query of the name and type: a server's negative
// answer (name error, no data, refusal, server failure) "no record found for " and the query
// ("name. IN TYPE"), a time-out "request timed out", a refused connection "io error: " and the
// system's text, a message or name that cannot be used "proto error: " and c-ares' text, other
// statuses c-ares' text.
std::string resolver_failure_text(int status, std::string_view name, std::uint16_t type);

// The failure when no name server is configured at all.
inline constexpr std::string_view kNoConnectionsText = "No connections available";

}  // namespace netprobe_addon
