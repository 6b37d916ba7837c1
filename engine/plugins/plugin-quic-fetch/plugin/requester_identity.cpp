#include "requester_identity.hpp"

#include <source_location>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vudo_google_proto/debug_text.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace quic_fetch {

vizuzaror_base::CrateResult<RequesterIdentity> RequesterIdentity::checked(
    std::int32_t client_type, std::int32_t packet_code) {
    const auto type = ::vudo_google_proto::enum_from_i32<ProtoClientType>(client_type);
    if (!type)
        return std::unexpected(
            VIZ_ERR("ProtoClientType error: " + std::to_string(client_type))
                .err_back(vizuzaror_base::option_empty_error("Option<ProtoClientType>",
                                                             std::source_location::current())));
    const auto code = vudo_proto_socket_bridge::DataStreamPacketCode::from_i32(packet_code);
    if (!code)
        return std::unexpected(
            VIZ_ERR("DataStreamPacketCode error: " + std::to_string(packet_code))
                .err_back(vizuzaror_base::option_empty_error("Option<DataStreamPacketCode>",
                                                             std::source_location::current())));
    return RequesterIdentity{*type, *code};
}

std::string RequesterIdentity::debug_text_pretty() const {
    return ::vudo_google_proto::debug_field::enum_one(
               static_cast<std::int32_t>(m_client_type),
               ::vudo_google_proto::EnumTraits<ProtoClientType>::kEntries, true) +
           ", " + std::string(m_code.debug_name());
}

}  // namespace quic_fetch
