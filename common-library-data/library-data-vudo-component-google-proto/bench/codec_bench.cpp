// Encode and decode of the hub packet carrying an envelope and of the launch parameters, each
// beside libprotobuf's generated classes (SPEED) of the same schema on the same message. Both
// sides encode into a reused buffer and decode into a fresh message. Run by hand, the pairs
// interleaved:
//   vudo_google_proto_codec_bench --benchmark_repetitions=10
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <google/protobuf/text_format.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "proto_google_orrin/business/parameter_launching/service_parameter.msg.hpp"
#include "proto_google_orrin/business/parameter_launching/service_parameter.pb.h"
#include "proto_google_orrin/web_socket/proto_packet_data.msg.hpp"
#include "proto_google_orrin/web_socket/proto_packet_data.pb.h"

namespace {

// A server's answer to an online-devices request, relayed to a remote hub.
constexpr std::string_view kPacket = R"(
client_info { client_type: WebClientVidozTencentVolcanoFaceEngineLive client_id: "device-1" }
remote_info { remote_type: RemoteTypeThroughServer port_listening_data_info { listening_port_file_path { business_web_client_service_type: WebClientServiceManager } } }
context_id: "ctx-42-5f0c2a7e-9d14-4b6e-8c3a-0e51b7d2f961"
target_remote_info { remote_type: RemoteTypeProcessBinary port_listening_data_info { static_listening_port: 20104 } }
to_target_data { to_server_response_data { s_online_10_response {
  online_device { client_type: WebClientVideoRenderWebpage client_id: "page-main-window" }
  online_device { client_type: WebClientUdpDownloader client_id: "downloader" }
  online_device { client_type: WebClientElectronMain client_id: "electron-main" }
  online_device { client_type: WebClientWarmEngineLive client_id: "warm-engine-1" }
} } }
code_enum_type_data: Binary
)";

// The launch parameters of an engine process, every field that a launcher sets.
constexpr std::string_view kServiceParameter = R"(
directory_config {
  service_rooting_directory_path: "/home/user/.local/share/virav/service-root"
  log_directory_input_suffix: "engine-live-20261219"
}
log_level_engine_live_info { log_level_field: Debug }
video_buffer_format_back_door: R_G_B_A
console_log_output: true
scheduler_config { using_single_scheduler: true time_sec_blocking: 8 }
feature_flag_data {
  feature_vec_enum: ProcessLiveService
  feature_vec_enum: LiveServiceCaptureProcessedImage
  feature_vec_enum: LiveServiceSyncRequestRender
  feature_vec_enum: ProcessAreaDisplayCapture
}
process_message_category_client_type_data: WebClientVidozTencentVolcanoFaceEngineLive
sentry_key_extra_value_vector { sentry_extra_key: "session" sentry_extra_value: "2f6a1c9e-0b3d-4e8f-a715-6d2c9b0e4f13" }
sentry_key_extra_value_vector { sentry_extra_key: "channel" sentry_extra_value: "stable" }
sentry_key_extra_value_vector { sentry_extra_key: "build" sentry_extra_value: "1.42.0+7731" }
)";

// The precision argument bounds the print, since a string_view need not end in a null character.
// Aborting means that a message pair which fails its checks is never timed.
[[noreturn]] void fail(std::string_view what) {
    std::fprintf(stderr, "codec bench: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

// One message on both sides: libprotobuf reads the text form, and its bytes must decode with
// ours and encode again to the same bytes, so that both sides measure the same work.
template <class Ours, class Theirs>
struct Pair {
    Theirs theirs;
    Ours ours;
    // The encoding by libprotobuf. Both decode benchmarks read it, and its size gives the
    // throughput of all four benchmarks on the message.
    std::string bytes;

    // The order matters: theirs must be parsed before it can fill bytes, and span() views bytes,
    // so decoding with ours comes after that. Any failed step ends the process, so a finished Pair
    // holds the same message on both sides.
    explicit Pair(std::string_view text) {
        if (!google::protobuf::TextFormat::ParseFromString(std::string(text), &theirs))
            fail("the text form does not parse");
        bytes = theirs.SerializeAsString();
        auto decoded = Ours::decode(span());
        if (!decoded) fail("libprotobuf's bytes do not decode");
        ours = std::move(*decoded);
        const auto again = ours.encode_to_vec();
        // The two buffers have different types, so the vector is viewed as characters. The
        // comparison covers length and content: an equal message written in another field order
        // would also fail here.
        if (std::string_view(reinterpret_cast<const char*>(again.data()), again.size()) != bytes)
            fail("the two encodings differ");
    }
    std::span<const std::uint8_t> span() const {
        // A view into bytes, valid only while this Pair lives and bytes is left alone.
        return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }
};

using Packet = Pair<vudo_google_proto::web_socket::proto_packet_data::ProtoPacketData,
                    ::web_socket::proto_packet_data::ProtoPacketData>;
using ServiceParameter = Pair<
    vudo_google_proto::business::parameter_launching::service_parameter::ServiceParameterRequest,
    ::business::parameter_launching::service_parameter::ServiceParameterRequest>;

const Packet& packet() {
    // Built on the first call and then shared by the four packet benchmarks. The reference is
    // const, so no benchmark can change what the next one measures.
    static const Packet p(kPacket);
    return p;
}
const ServiceParameter& service_parameter() {
    // Separate from the packet pair and also built on first use, so a run filtered to the packet
    // benchmarks never parses this text.
    static const ServiceParameter p(kServiceParameter);
    return p;
}

template <class P>
void bytes_processed(benchmark::State& state, const P& p) {
    // The total over the whole run, which the library turns into a rate. For example, 1000
    // iterations over a 200-byte message count as 200000 bytes. Since both encodings are equal,
    // ours and libprotobuf are credited with the same amount per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(p.bytes.size()));
}

// Get is a function given at compile time, and auto stands for the Pair type it returns, so one
// template serves both messages.
template <const auto& (*Get)()>
void BM_encode_ours(benchmark::State& state) {
    // Called before the loop so that parsing and checking the pair stay out of the measured time.
    const auto& p = Get();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        // Clearing keeps the capacity, so once the first iteration has grown the buffer, the later
        // ones measure encoding and not allocation.
        out.clear();
        p.ours.encode(out);
        // Makes the compiler treat the buffer as used; otherwise it could drop work whose result
        // nobody reads.
        benchmark::DoNotOptimize(out.data());
    }
    bytes_processed(state, p);
}

template <const auto& (*Get)()>
void BM_encode_libprotobuf(benchmark::State& state) {
    const auto& p = Get();
    std::string out;
    for (auto _ : state) {
        out.clear();
        // SerializeToString replaces the content of the string and, like the vector above, can
        // reuse the capacity from the iteration before.
        p.theirs.SerializeToString(&out);
        benchmark::DoNotOptimize(out.data());
    }
    bytes_processed(state, p);
}

template <const auto& (*Get)()>
void BM_decode_ours(benchmark::State& state) {
    const auto& p = Get();
    using Ours = decltype(p.ours);
    for (auto _ : state) {
        // The result lives for one iteration, so the time includes allocating and destroying its
        // strings and nested messages. Success is not tested here because the Pair constructor has
        // already decoded these same bytes.
        auto m = std::remove_cvref_t<Ours>::decode(p.span());
        benchmark::DoNotOptimize(m);
    }
    bytes_processed(state, p);
}

template <const auto& (*Get)()>
void BM_decode_libprotobuf(benchmark::State& state) {
    const auto& p = Get();
    using Theirs = std::remove_cvref_t<decltype(p.theirs)>;
    for (auto _ : state) {
        // Declared inside the loop on purpose: a message kept across iterations would reuse its
        // memory and no longer match the fresh message that our decoder returns.
        Theirs m;
        if (!m.ParseFromArray(p.bytes.data(), static_cast<int>(p.bytes.size())))
            state.SkipWithError("libprotobuf refused the bytes");
        benchmark::DoNotOptimize(m);
    }
    bytes_processed(state, p);
}

// Each name reads message, operation, side, so a filter such as packet/decode picks out the two
// benchmarks to compare. A new message needs its own function returning a Pair and four lines
// here.
BENCHMARK(BM_encode_ours<packet>)->Name("packet/encode/ours");
BENCHMARK(BM_encode_libprotobuf<packet>)->Name("packet/encode/libprotobuf");
BENCHMARK(BM_decode_ours<packet>)->Name("packet/decode/ours");
BENCHMARK(BM_decode_libprotobuf<packet>)->Name("packet/decode/libprotobuf");
BENCHMARK(BM_encode_ours<service_parameter>)->Name("service_parameter/encode/ours");
BENCHMARK(BM_encode_libprotobuf<service_parameter>)->Name("service_parameter/encode/libprotobuf");
BENCHMARK(BM_decode_ours<service_parameter>)->Name("service_parameter/decode/ours");
BENCHMARK(BM_decode_libprotobuf<service_parameter>)->Name("service_parameter/decode/libprotobuf");

}  // namespace

BENCHMARK_MAIN();
