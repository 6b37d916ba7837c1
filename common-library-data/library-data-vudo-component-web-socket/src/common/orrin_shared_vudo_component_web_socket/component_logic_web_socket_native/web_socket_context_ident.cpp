#include "vudo_web_socket/component_logic_web_socket_native/web_socket_context_ident.hpp"

#include <algorithm>
#include <cctype>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_google_proto/type_facts.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"

namespace vudo_web_socket {

std::string WebSocketContextIdent::context_ident(std::string_view suffix) {
    std::string ident = "context-" + std::to_string(vizuzaror_base::CrossedProcess::process_id()) +
                        "-" + vizuzaror_base::CrossedTimeString::time_stamp_with_random_string();
    const bool blank = std::all_of(suffix.begin(), suffix.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    if (!blank) ident.append("-").append(suffix);
    return ident;
}

std::string WebSocketContextIdent::client_type_suffix(std::int32_t client_type) {
    using Type =
        ::vudo_google_proto::web_socket::proto_client_info::proto_client_info::ProtoClientType;
    const auto type = ::vudo_google_proto::enum_or<Type>(client_type, Type::WebClientUnknown);
    // The name is made file-safe before its capitals become "-" and a small letter: the file-name
    // form trims leading hyphens and would drop the one of the first capital.
    const std::string safe = vizuzaror_base::BaseString0Method::s_p_2_valid_file_name(
        ::vudo_google_proto::enum_name<Type>(static_cast<std::int32_t>(type)));
    std::string name;
    for (const char c : safe) {
        if (c >= 'A' && c <= 'Z') {
            name.push_back('-');
            name.push_back(static_cast<char>(c - 'A' + 'a'));
        } else {
            name.push_back(c);
        }
    }
    return "with-type-" + name;
}

}  // namespace vudo_web_socket
