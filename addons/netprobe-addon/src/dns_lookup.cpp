/*
 * Turns a host name or record question into DNS records or one line of error text, handed to a
 * `done` callback. An address literal is answered at once on the calling thread; anything else is
 * posted to the channel, where lookup_ip consults the hosts file before querying and query_records
 * queries directly. A successful raw answer passes through checked_records before the caller sees
 * it, and resolver status codes become text in resolver_failure_text. The final query callbacks do
 * not hold the channel themselves; the callers in net_probe.cpp keep it inside `done`.
 */
#include "netprobe_addon/dns_lookup.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace netprobe_addon {

namespace {

// Adds the closing dot only when the name lacks one, so "host.lan" and "host.lan." both give
// "host.lan. IN A".
std::string query_rendering(std::string_view name, std::uint16_t type) {
    return fmt::format("{}{} IN {}", name, name.ends_with('.') ? "" : ".", record_type_name(type));
}

bool holds_type(const std::vector<DnsRecord>& records, std::uint16_t type) {
    return std::any_of(records.begin(), records.end(), [type](const DnsRecord& record) {
        return record.type == type && record.has_data;
    });
}

// The records of an answer to the question that hold one of its type, else the failure.
RecordsOutcome checked_records(const std::vector<std::uint8_t>& answer, const std::string& name,
                               std::uint16_t type, bool search) {
    // Compared before the records are parsed, so an answer to another question gives this error
    // even if its records are malformed too.
    if (!answers_question(answer, name, type, search))
        return std::unexpected(std::string("proto error: the answer is to another question"));
    auto records = answer_records(answer);
    // An answer can parse well and hold only a CNAME, or nothing. That counts as no data, so
    // success means at least one usable record of the asked type. A parse error skips this test
    // and is returned as it is.
    if (records && !holds_type(*records, type))
        return std::unexpected(resolver_failure_text(ARES_ENODATA, name, type));
    return records;
}

std::vector<DnsRecord> made_records(const std::string& owner, std::uint16_t type,
                                    const std::vector<std::string>& addresses) {
    std::vector<DnsRecord> records;
    for (const std::string& address : addresses)
        records.push_back(DnsRecord{owner, type, address, {}, true});
    return records;
}

// The hosts file, then a query, for one address type.
void lookup_type(std::shared_ptr<DnsChannel> channel, std::string host, std::uint16_t type,
                 RecordsDone done) {
    // Asked separately for each address type: a host listed there with only an IPv6 address still
    // goes to a query in the A step.
    const auto hosted = channel->hosts_file_addresses(host, type == kRecordA ? AF_INET : AF_INET6);
    if (!hosted.empty()) {
        done(made_records(host, type, hosted));
        return;
    }
    auto* raw = channel.get();
    raw->query(
        host, type, true,
        [host, type, done = std::move(done)](int status, std::vector<std::uint8_t> answer) mutable {
            if (status != ARES_SUCCESS) {
                done(std::unexpected(resolver_failure_text(status, host, type)));
                return;
            }
            done(checked_records(answer, host, type, true));
        });
}

}  // namespace

std::string resolver_failure_text(int status, std::string_view name, std::uint16_t type) {
    switch (status) {
        // Refusals and server failures share their text with a missing name, so callers cannot
        // tell them apart by the message.
        case ARES_ENODATA:
        case ARES_ENOTFOUND:
        case ARES_ESERVFAIL:
        case ARES_EREFUSED:
            return fmt::format("no record found for {}", query_rendering(name, type));
        case ARES_ETIMEOUT:
            return "request timed out";
        case ARES_ECONNREFUSED:
            return fmt::format("io error: {} (os error {})",
                               std::generic_category().message(ECONNREFUSED), ECONNREFUSED);
        case ARES_EFORMERR:
        case ARES_ENOTIMP:
        case ARES_EBADQUERY:
        case ARES_EBADNAME:
        case ARES_EBADRESP:
            return fmt::format("proto error: {}", ares_strerror(status));
        default:
            return ares_strerror(status);
    }
}

void lookup_ip(std::shared_ptr<DnsChannel> channel, std::string host, RecordsDone done) {
    if (const auto literal = canonical_address(host)) {
        // IPv6 text contains a colon in its canonical form and IPv4 text does not, so the colon
        // settles the record type.
        const std::uint16_t type = literal->find(':') == std::string::npos ? kRecordA : kRecordAaaa;
        done(made_records(*literal, type, {*literal}));
        return;
    }
    auto* raw = channel.get();
    raw->post(
        [channel = std::move(channel), host = std::move(host), done = std::move(done)]() mutable {
            lookup_type(channel, host, kRecordA,
                        [channel, host, done = std::move(done)](RecordsOutcome ipv4) mutable {
                            // Any IPv4 failure, a timeout included, leads to the AAAA attempt. The
                            // IPv4 error is dropped and the caller gets the AAAA outcome,
                            // whichever it is.
                            if (ipv4) {
                                done(std::move(ipv4));
                                return;
                            }
                            lookup_type(channel, host, kRecordAaaa, std::move(done));
                        });
        });
}

void query_records(std::shared_ptr<DnsChannel> channel, std::string name, std::uint16_t type,
                   RecordsDone done) {
    auto* raw = channel.get();
    raw->post([channel = std::move(channel), name = std::move(name), type,
               done = std::move(done)]() mutable {
        // The search flag here and the one given to checked_records must agree: with search on
        // here but off there, an answer for the name with a domain appended would be refused.
        channel->query(name, type, false,
                       [name, type, done = std::move(done)](
                           int status, std::vector<std::uint8_t> answer) mutable {
                           if (status != ARES_SUCCESS) {
                               done(std::unexpected(resolver_failure_text(status, name, type)));
                               return;
                           }
                           done(checked_records(answer, name, type, false));
                       });
    });
}

}  // namespace netprobe_addon
