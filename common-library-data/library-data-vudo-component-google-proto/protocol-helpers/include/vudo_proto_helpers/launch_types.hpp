#pragma once
// Short names of the generated launch-parameter, launch-answer and build-information messages.

#include "proto_google_orrin/business/auto_proto_build_info.msg.hpp"
#include "proto_google_orrin/business/parameter_launching/pepper_parameter.msg.hpp"
#include "proto_google_orrin/business/parameter_launching/service_parameter.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_information/native_build_target_info.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_information/proto_build_target_info.msg.hpp"
#include "proto_google_orrin/web_socket/proto_client_info.msg.hpp"

namespace vudo_proto_helpers {

namespace service_parameter = ::vudo_google_proto::business::parameter_launching::service_parameter;

using ServiceParameterRequest = service_parameter::ServiceParameterRequest;
using ServiceParameterResponse = service_parameter::ServiceParameterResponse;
using DirectoryConfig = service_parameter::service_parameter_request::DirectoryConfig;
using LogLevelMessage = service_parameter::service_parameter_request::LogLevelMessage;
using LogProtoLevelEnum =
    service_parameter::service_parameter_request::log_level_message::LogProtoLevelEnum;
using SingleSchedulerConfig = service_parameter::service_parameter_request::SingleSchedulerConfig;
using FeatureFlagMessage = service_parameter::service_parameter_request::FeatureFlagMessage;
using FeatureEnum = service_parameter::service_parameter_request::feature_flag_message::FeatureEnum;
using VideoBufferFormat = service_parameter::service_parameter_request::VideoBufferFormat;
using SentryExtraKeyValueMessage =
    service_parameter::service_parameter_request::SentryExtraKeyValueMessage;

using PepperParameterRequest =
    ::vudo_google_proto::business::parameter_launching::pepper_parameter::PepperParameterRequest;

using AutoProtoBuildInfo = ::vudo_google_proto::business::auto_proto_build_info::AutoProtoBuildInfo;
using ProtoBuildTargetInfo = ::vudo_google_proto::generic_shared::defined_information::
    proto_build_target_info::ProtoBuildTargetInfo;
using NativeBuildTargetInfo = ::vudo_google_proto::generic_shared::defined_information::
    native_build_target_info::NativeBuildTargetInfo;

using ProtoClientInfo = ::vudo_google_proto::web_socket::proto_client_info::ProtoClientInfo;
using ProtoClientType =
    ::vudo_google_proto::web_socket::proto_client_info::proto_client_info::ProtoClientType;

}  // namespace vudo_proto_helpers
