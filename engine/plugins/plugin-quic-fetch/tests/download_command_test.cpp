// Commands 11 and 12 of the download core in the probe's process against Caddy (HTTP/3 with
// alt-svc on its HTTPS port, plain HTTP without it) and a fault server: the strategy order, the
// details per attempt, cancellation, the duplicate refusal and the target path checks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "fault_server.hpp"
#include "quic_fetch_run.hpp"

namespace {

using fault_server::FaultServer;
using quic_fetch_run::decode;
using quic_fetch_run::encode;
using quic_fetch_run::kFile11;
using quic_fetch_run::kFile12;
using quic_fetch_run::Probe;
using quic_fetch_run::request_text;
using testing::HasSubstr;
using testing::Not;
using web_test_peers::CaddyServer;
using web_test_peers::ScratchDirectory;

constexpr const char* kRequest11 =
    "to_udp_client_11_download_file_to_disk.ToUdpClient11DownloadFileToDiskRequest";
constexpr const char* kResponse11 =
    "to_udp_client_11_download_file_to_disk.ToUdpClient11DownloadFileToDiskResponse";
constexpr const char* kRequest12 =
    "to_udp_client_12_cancel_download_task.ToUdpClient12CancelDownloadTaskRequest";
constexpr const char* kResponse12 =
    "to_udp_client_12_cancel_download_task.ToUdpClient12CancelDownloadTaskResponse";

// A strategy entry in text form, with settings when given (interval, time-out, buffer, wait).
std::string strategy(const std::string& kind, const std::string& settings = "") {
    return "download_strategy_list { " + kind + " { " + settings + " } }\n";
}
std::string settings(std::uint64_t interval, std::uint64_t time_out, std::uint64_t buffer,
                     std::uint64_t wait) {
    return "basic_shared_data_parameter { time_out_micro_sec: " + std::to_string(time_out) +
           " disk_buffer_size: " + std::to_string(buffer) +
           " interval_micro_sec: " + std::to_string(interval) +
           " max_buffer_waiting_micro_sec: " + std::to_string(wait) + " }";
}

int count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// The methods of the reply's details, in order.
std::vector<std::string> methods(const std::string& reply) {
    std::vector<std::string> found;
    const std::regex method("download_method_data: (\\w+)");
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), method);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

class DownloadCommand : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(caddy_.ready()) << caddy_.output();
        ASSERT_GT(faults_.port(), 0);
        std::filesystem::create_directories(root());
    }
    std::string root() const { return scratch_ / "root"; }
    std::string https(const std::string& name) const {
        return "https://127.0.0.1:" + std::to_string(caddy_.https_port()) + "/" + name;
    }
    std::string http(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(caddy_.http_port()) + "/" + name;
    }
    std::vector<std::string> probe_settings() const {
        return {"--web-client-ca-file=" + caddy_.root_ca(), "--download-allowed-root=" + root()};
    }
    std::string request(const std::string& text, const std::string& name) {
        return encode(scratch_, kFile11, kRequest11, text, name);
    }
    std::string cancel_request(const std::string& path, const std::string& name) {
        return encode(scratch_, kFile12, kRequest12, "target_cancel_disk_path: \"" + path + "\"\n",
                      name);
    }
    std::string reply(const std::string& name) const { return scratch_ / (name + ".reply"); }
    std::string read11(const std::string& name) const {
        return decode(kFile11, kResponse11, reply(name));
    }
    std::string read12(const std::string& name) const {
        return decode(kFile12, kResponse12, reply(name));
    }
    // Runs the probe's jobs to their end; its output.
    std::string run(const std::vector<std::string>& jobs) {
        Probe probe(scratch_, probe_settings(), jobs);
        EXPECT_EQ(probe.wait(), 0) << probe.output();
        return probe.output();
    }
    std::string logs() const {
        std::string all;
        const std::string dir = scratch_ / "probe-root";
        if (!std::filesystem::exists(dir)) return all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (entry.is_regular_file()) all += web_test_peers::read_file(entry.path().string());
        return all;
    }

    ScratchDirectory scratch_;
    CaddyServer caddy_{scratch_};
    FaultServer faults_{scratch_};
};

TEST_F(DownloadCommand, DefaultStrategiesFetchOverHttp3IntoTheFile) {
    web_test_peers::make_file(caddy_.www() + "/three.bin", 3 * 1024 * 1024 + 17);
    const std::string target = root() + "/sub/dir/three.bin";
    run({"download", request(request_text(https("three.bin"), target, ""), "default"),
         reply("default")});
    const std::string answer = read11("default");
    ASSERT_THAT(answer, HasSubstr("success_to_udp_client_11_response {")) << answer;
    EXPECT_THAT(answer, HasSubstr("file_size_from_disk_meta: 3145745"));
    EXPECT_THAT(answer, HasSubstr("target_disk_success_path: \"" + target + "\""));
    EXPECT_EQ(web_test_peers::sha256sum(target),
              web_test_peers::sha256sum(caddy_.www() + "/three.bin"));
    // The general client's HTTP/3 half delivers the file in the first attempt.
    EXPECT_EQ(methods(answer), (std::vector<std::string>{"UdpMethod"}));
    EXPECT_THAT(answer, HasSubstr("client_type_string: \"UdpNativeClient\""));
    // Its GET went over HTTP/3 with the general client's agent (the probe over TCP beside it).
    const std::string access = caddy_.access_log();
    EXPECT_THAT(access, HasSubstr("\"proto\":\"HTTP/3.0\""));
    EXPECT_THAT(access, HasSubstr(" at client udp, "));
    EXPECT_THAT(answer, Not(HasSubstr("remote_socket_address")));
    EXPECT_THAT(logs(), HasSubstr("starting strategy list empty, using default:"));
}

TEST_F(DownloadCommand, TwoTasksShareTheGeneralClientsHttp3Connection) {
    web_test_peers::make_file(caddy_.www() + "/one.bin", 2 * 1024 * 1024);
    web_test_peers::make_file(caddy_.www() + "/two.bin", 1024 * 1024 + 3);
    run({"download", request(request_text(https("one.bin"), root() + "/one.bin", ""), "one"),
         reply("one"), "download",
         request(request_text(https("two.bin"), root() + "/two.bin", ""), "two"), reply("two")});
    for (const std::string name : {"one", "two"}) {
        const std::string answer = read11(name);
        ASSERT_THAT(answer, HasSubstr("success_to_udp_client_11_response {")) << answer;
        EXPECT_EQ(methods(answer), (std::vector<std::string>{"UdpMethod"}));
        EXPECT_EQ(web_test_peers::sha256sum(root() + "/" + name + ".bin"),
                  web_test_peers::sha256sum(caddy_.www() + "/" + name + ".bin"));
    }
    // Both HTTP/3 GETs came from one UDP port: one connection for the origin.
    const std::vector<std::string> ports = caddy_.http3_request_ports();
    ASSERT_EQ(ports.size(), 2u) << caddy_.access_log();
    EXPECT_EQ(ports[0], ports[1]) << caddy_.access_log();
}

TEST_F(DownloadCommand, OwnClientStrategyProbesOverTcpThenGetsOverHttp3) {
    web_test_peers::make_file(caddy_.www() + "/own.bin", 1024 * 1024);
    const std::string target = root() + "/own.bin";
    const std::string output = run({"download",
                                    request(request_text(https("own.bin") + "?token=s3cret", target,
                                                         strategy("udp_replaced_data_strategy")),
                                            "own"),
                                    reply("own")});
    // The last progress request has the whole body against the announced size.
    EXPECT_THAT(output, HasSubstr("progress method=120 bytes=1048576 size=1048576 rate=1.000 "
                                  "last=1 path=" +
                                  target))
        << output;
    const std::string answer = read11("own");
    ASSERT_THAT(answer, HasSubstr("success_to_udp_client_11_response {")) << answer;
    EXPECT_EQ(methods(answer), (std::vector<std::string>{"UdpReplacedMethod"}));
    EXPECT_THAT(answer, HasSubstr("file_size_from_header: 1048576"));
    EXPECT_THAT(answer, HasSubstr("header_receive_time_micro_sec_cost: "));
    EXPECT_EQ(web_test_peers::sha256sum(target),
              web_test_peers::sha256sum(caddy_.www() + "/own.bin"));
    const std::string access = caddy_.access_log();
    EXPECT_EQ(count(access, "\"uri\":\"/own.bin?token=s3cret\""), 2) << access;
    EXPECT_THAT(access, HasSubstr("\"proto\":\"HTTP/3.0\""));
    EXPECT_THAT(access, HasSubstr("\"proto\":\"HTTP/2.0\""));
    // Records show the URL redacted.
    EXPECT_THAT(logs(), Not(HasSubstr("s3cret")));
}

TEST_F(DownloadCommand, WithoutAltSvcTheHttp3AttemptsFailAndTcpWins) {
    web_test_peers::make_file(caddy_.www() + "/plain.bin", 200'000);
    const std::string target = root() + "/plain.bin";
    run({"download", request(request_text(http("plain.bin"), target, ""), "plain"),
         reply("plain")});
    const std::string answer = read11("plain");
    ASSERT_THAT(answer, HasSubstr("success_to_udp_client_11_response {")) << answer;
    EXPECT_EQ(methods(answer),
              (std::vector<std::string>{"UdpMethod", "UdpReplacedMethod", "TcpMethod"}));
    // Only the TCP attempt had a header.
    EXPECT_EQ(count(answer, "header_receive_time_micro_sec_cost"), 1);
    EXPECT_EQ(count(answer, "file_size_from_header: 200000"), 1);
    EXPECT_EQ(count(answer, "current_strategy_time_micro_sec_cost"), 3);
    EXPECT_EQ(web_test_peers::sha256sum(target),
              web_test_peers::sha256sum(caddy_.www() + "/plain.bin"));
    const std::string records = logs();
    EXPECT_THAT(records, HasSubstr("using method: UdpMethod, failed: "));
    EXPECT_THAT(records, HasSubstr("using method: UdpReplacedMethod, failed: "));
    EXPECT_THAT(records, HasSubstr("udp waiting for header error: "));
    EXPECT_THAT(records, HasSubstr("udp replaced waiting for header error: "));
    EXPECT_GE(count(records, "web path not support h3: "), 2);
}

TEST_F(DownloadCommand, ThreeTcpStrategiesAgainstAFailingServerAllFail) {
    const std::string target = root() + "/failing.bin";
    // Zero settings are used as given: a header time-out of 0 fails the first attempt at once,
    // before the server's header, which comes a fifth of a second late; the others see the 500.
    run({"download",
         request(request_text(faults_.url("/status/500?ms=200"), target,
                              strategy("tcp_data_strategy", settings(0, 0, 0, 0)) +
                                  strategy("tcp_data_strategy") + strategy("tcp_data_strategy")),
                 "failing"),
         reply("failing")});
    const std::string answer = read11("failing");
    ASSERT_THAT(answer, HasSubstr("failed_to_udp_client_11_response {")) << answer;
    EXPECT_THAT(answer, HasSubstr("failed_data_reason: DownloadFailed"));
    EXPECT_EQ(methods(answer), (std::vector<std::string>{"TcpMethod", "TcpMethod", "TcpMethod"}));
    EXPECT_THAT(answer, HasSubstr("tcp status error, header: "));
    EXPECT_THAT(answer, HasSubstr(", delete option: None, remove file result: Ok("));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_THAT(logs(), HasSubstr("time out"));
}

TEST_F(DownloadCommand, CancelDuringTheFirstAttemptRemovesTheFile) {
    const std::string target = root() + "/cancelled.bin";
    const std::string url = faults_.url("/trickle?chunk=1000&count=200&ms=50");
    const std::string output =
        run({"download",
             request(request_text(url, target,
                                  strategy("tcp_data_strategy",
                                           settings(20'000, 6'000'000, 1000, 12'000'000)) +
                                      strategy("tcp_data_strategy")),
                     "cancelled"),
             reply("cancelled"), "cancel-later", target, reply("cancel")});
    const std::string answer = read11("cancelled");
    ASSERT_THAT(answer, HasSubstr("failed_data_reason: CancelTaskSuccess")) << answer << output;
    EXPECT_THAT(answer, HasSubstr("task has been cancelled: " + target));
    EXPECT_EQ(methods(answer), (std::vector<std::string>{"TcpMethod"}));
    EXPECT_THAT(answer, HasSubstr("remove file result: Ok("));
    EXPECT_FALSE(std::filesystem::exists(target));
    const std::string cancel = read12("cancel");
    EXPECT_THAT(cancel, HasSubstr("success_to_udp_client_12_response {"));
    EXPECT_THAT(cancel, HasSubstr("target_disk_cancel_success_path: \"" + target + "\""));
    EXPECT_THAT(logs(), HasSubstr("DownloadTaskWrapper drop error: "));
}

TEST_F(DownloadCommand, CancelWithoutDeleteKeepsTheFile) {
    const std::string target = root() + "/kept.bin";
    const std::string url = faults_.url("/trickle?chunk=1000&count=200&ms=50");
    run({"download",
         request(request_text(
                     url, target,
                     strategy("tcp_data_strategy", settings(20'000, 6'000'000, 1000, 12'000'000)),
                     "delete_file_on_failed: false\n"),
                 "kept"),
         reply("kept"), "cancel-later", target, reply("cancel")});
    const std::string answer = read11("kept");
    ASSERT_THAT(answer, HasSubstr("failed_data_reason: CancelTaskSuccess")) << answer;
    EXPECT_THAT(answer, HasSubstr("delete option: Some(\\n    false,\\n)"));
    EXPECT_THAT(answer, Not(HasSubstr("remove file result")));
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
}

TEST_F(DownloadCommand, SecondCommandForARunningPathIsRefusedAtOnce) {
    const std::string target = root() + "/twice.bin";
    const std::string text =
        request_text(faults_.url("/trickle?chunk=1000&count=40&ms=50"), target,
                     strategy("tcp_data_strategy", settings(20'000, 6'000'000, 1000, 12'000'000)));
    const std::string output = run({"download", request(text, "first"), reply("first"),
                                    "download-later", request(text, "second"), reply("second")});
    const std::string second = read11("second");
    EXPECT_THAT(second, HasSubstr("failed_data_reason: AlreadyDownloading")) << second;
    EXPECT_THAT(second, HasSubstr("task has already download"));
    EXPECT_THAT(second, Not(HasSubstr("strategy_detail_list_info_failed")));
    EXPECT_THAT(read11("first"), HasSubstr("success_to_udp_client_11_response {"));
    EXPECT_EQ(std::filesystem::file_size(target), 40'000u);
    // The refusal came while the first still ran.
    EXPECT_LT(output.find("done download-later"), output.find("done download " + reply("first")))
        << output;
}

TEST_F(DownloadCommand, CancelOfAnUnknownPathFails) {
    run({"cancel", root() + "/nothing.bin", reply("unknown")});
    const std::string answer = read12("unknown");
    EXPECT_THAT(answer, HasSubstr("failed_to_udp_client_12_response {"));
    EXPECT_THAT(answer, HasSubstr("remove task error: " + root() + "/nothing.bin"));
    EXPECT_THAT(answer, HasSubstr("value_unwrap_position is empty"));
}

TEST_F(DownloadCommand, ServerKilledMidBodyFailsThatAttemptAndTheNextRuns) {
    // A Caddy of its own, ended while the body comes.
    ScratchDirectory own_scratch;
    std::optional<CaddyServer> server(std::in_place, own_scratch);
    ASSERT_TRUE(server->ready()) << server->output();
    web_test_peers::make_sparse_file(server->www() + "/big.bin", 1024ull * 1024 * 1024);
    const std::string url =
        "https://127.0.0.1:" + std::to_string(server->https_port()) + "/big.bin";
    const std::string target = root() + "/big.bin";
    const std::string fast = settings(20'000, 6'000'000, 1 << 20, 2'000'000);
    Probe probe(scratch_,
                {"--web-client-ca-file=" + server->root_ca(), "--download-allowed-root=" + root()},
                {"download",
                 request(request_text(url, target,
                                      strategy("udp_replaced_data_strategy", fast) +
                                          strategy("udp_replaced_data_strategy", fast)),
                         "killed"),
                 reply("killed")});
    ASSERT_TRUE(web_test_peers::wait_until(std::chrono::seconds(30), [&] {
        return std::regex_search(probe.output(), std::regex("progress method=120 bytes=[1-9]"));
    })) << probe.output();
    server.reset();
    ASSERT_EQ(probe.wait(), 0) << probe.output();
    const std::string answer = read11("killed");
    ASSERT_THAT(answer, HasSubstr("failed_data_reason: DownloadFailed")) << answer;
    EXPECT_EQ(methods(answer),
              (std::vector<std::string>{"UdpReplacedMethod", "UdpReplacedMethod"}));
    // The first attempt had its header; the second found no server for its probe.
    EXPECT_EQ(count(answer, "header_receive_time_micro_sec_cost"), 1);
    EXPECT_THAT(answer, HasSubstr("udp replaced waiting for header error: "));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(DownloadCommand, ADirectorySwappedForALinkOutOfTheRootsFailsTheNextAttempt) {
    const std::string witness = scratch_ / "witness";
    std::filesystem::create_directories(witness);
    web_test_peers::write_file(witness + "/keep.txt", "outside\n");
    std::filesystem::create_directories(root() + "/sub");
    const std::string target = root() + "/sub/file.bin";
    const std::string listing_command =
        "cd '" + witness + "' && find . -printf '%p %y %s\\n' | sort";
    const std::string before = web_test_peers::shell(listing_command);
    // The first attempt's answer waits for the test; the second would be served.
    const std::string held = settings(500'000, 60'000'000, 16 << 20, 12'000'000);
    Probe probe(scratch_, probe_settings(),
                {"download",
                 request(request_text(faults_.url("/fail-once?key=swap"), target,
                                      strategy("tcp_data_strategy", held) +
                                          strategy("tcp_data_strategy", held)),
                         "swap"),
                 reply("swap")});
    // Once the first attempt has opened its file, its directory becomes a link out of the roots.
    ASSERT_TRUE(web_test_peers::wait_until(std::chrono::seconds(30), [&] {
        return std::filesystem::exists(target);
    })) << probe.output();
    std::filesystem::rename(root() + "/sub", root() + "/sub-before");
    std::filesystem::create_directory_symlink(witness, root() + "/sub");
    web_test_peers::shell("curl -s '" + faults_.url("/release?key=swap") + "'");
    ASSERT_EQ(probe.wait(), 0) << probe.output();

    const std::string answer = read11("swap");
    ASSERT_THAT(answer, HasSubstr("failed_data_reason: DownloadFailed")) << answer;
    EXPECT_EQ(methods(answer), (std::vector<std::string>{"TcpMethod", "TcpMethod"}));
    EXPECT_THAT(answer, HasSubstr("tcp status error, header: "));
    EXPECT_THAT(answer,
                HasSubstr("its component " + root() + "/sub is a symbolic link: " + target));
    // Nothing was written outside the roots, and the second attempt sent no request.
    EXPECT_EQ(web_test_peers::shell(listing_command), before);
    EXPECT_EQ(count(faults_.agents(), "at client tcp, "), 1) << faults_.agents();
}

// Each refused target: the reply and the text it names.
struct PathCase {
    const char* name;
    std::string path;
    const char* why;
};

TEST_F(DownloadCommand, TargetsOutsideTheRootsAreRefusedAndNothingChanges) {
    const std::string witness = scratch_ / "witness";
    std::filesystem::create_directories(witness);
    std::filesystem::create_directories(root() + "/dir");
    web_test_peers::write_file(witness + "/keep.txt", "outside\n");
    web_test_peers::write_file(root() + "/inside.txt", "inside\n");
    std::filesystem::create_directory_symlink(witness, root() + "/out-link");
    std::filesystem::create_symlink(witness + "/keep.txt", root() + "/file-link");
    std::filesystem::create_directory_symlink(root() + "/dir", root() + "/in-link");
    const std::vector<PathCase> cases = {
        {"relative", "relative/file.bin", "it is not absolute"},
        {"dotdot", root() + "/dir/../../witness/keep.txt", "holds a . or .. component"},
        {"dot", root() + "/./file.bin", "holds a . or .. component"},
        {"nul", root() + "/a\\000b", "holds a NUL"},
        {"link_out", root() + "/out-link/keep.txt", "leads out of the allowed roots"},
        {"link_file", root() + "/file-link", "it is a symbolic link"},
        {"directory", root() + "/dir", "it is not a regular file"},
        {"outside", witness + "/new.bin", "it lies outside the allowed roots"},
        {"through_file", root() + "/inside.txt/x", "is no directory"},
    };
    const std::string listing_command =
        "cd '" + scratch_.path() + "' && find root witness -printf '%p %y %s %l\\n' | sort";
    const std::string before = web_test_peers::shell(listing_command);
    const std::string digest = web_test_peers::sha256sum(witness + "/keep.txt");
    web_test_peers::make_file(caddy_.www() + "/small.bin", 1000);
    std::vector<std::string> jobs;
    for (const auto& one : cases)
        jobs.insert(
            jobs.end(),
            {"download",
             request(request_text(https("small.bin"), one.path, strategy("tcp_data_strategy")),
                     one.name),
             reply(one.name)});
    run(jobs);
    for (const auto& one : cases) {
        const std::string answer = read11(one.name);
        EXPECT_THAT(answer, HasSubstr("failed_data_reason: SomeReason")) << one.name << answer;
        EXPECT_THAT(answer, HasSubstr(one.why)) << one.name << answer;
        EXPECT_THAT(answer, Not(HasSubstr("remove file result"))) << one.name;
    }
    EXPECT_EQ(web_test_peers::shell(listing_command), before);
    EXPECT_EQ(web_test_peers::sha256sum(witness + "/keep.txt"), digest);
    EXPECT_EQ(caddy_.access_log().find("small.bin"), std::string::npos);
    // A link that stays inside a root is followed.
    run({"download",
         request(request_text(https("small.bin"), root() + "/in-link/new/small.bin",
                              strategy("tcp_data_strategy")),
                 "inside"),
         reply("inside")});
    EXPECT_THAT(read11("inside"), HasSubstr("success_to_udp_client_11_response {"));
    EXPECT_TRUE(std::filesystem::is_regular_file(root() + "/dir/new/small.bin"));
}

}  // namespace
