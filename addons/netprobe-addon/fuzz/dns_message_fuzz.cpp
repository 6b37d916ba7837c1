// Feeds arbitrary bytes to the DNS message walker: the first byte gives the length of a name as
// typed that follows it, the rest is the message. Its answer records are walked, and its question
// is checked against the name for each record type the look-ups ask. Every owner name that the
// walker gives is absolute (it ends with a dot).

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "netprobe_addon/dns_message.hpp"

namespace {

using namespace netprobe_addon;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t name_size = std::min<std::size_t>(data[0], size - 1);
    const std::string_view name(reinterpret_cast<const char*>(data + 1), name_size);
    const std::span message(data + 1 + name_size, size - 1 - name_size);
    if (const auto records = answer_records(message)) {
        for (const DnsRecord& record : *records)
            require(!record.owner.empty() && record.owner.back() == '.');
    }
    for (const std::uint16_t type : {kRecordA, kRecordAaaa, kRecordTxt, kRecordCname}) {
        (void)answers_question(message, name, type, false);
        (void)answers_question(message, name, type, true);
    }
    (void)canonical_address(name);
    return 0;
}
