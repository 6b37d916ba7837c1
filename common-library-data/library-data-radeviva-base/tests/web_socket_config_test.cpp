/*
 * Runs a separate probe program against a temporary work root and checks that the device identity
 * it prints is made once, kept in a record file and reused. The fixture starts a probe through a
 * shell pipe, collects its output and cuts the identifier out of it, while other helpers find and
 * read the record below the same root. The tests cover a first run, a damaged record and several
 * probes at once, so their steps depend on order: each probe sees what earlier ones left on disk.
 * The last test needs no probe and checks freshly made identities directly.
 */
#include "radeviva_base/web_socket_config.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "vizuzaror_base/files/temp_directory.hpp"

namespace {

using radeviva_base::OrrinDeviceInfo;

// A work root of its own for the probes of one test.
class DeviceRecord : public ::testing::Test {
  protected:
    // Starts a probe on the root; read its output with `finish`.
    FILE* start_probe() const {
        // The quotes keep a root path with spaces as one shell argument, and 2>&1 puts log lines
        // and the printed identifier into the one stream the tests search.
        const std::string command = std::string(DEVICE_ID_PROBE) + " --rooting-directory='" +
                                    root_->path() + "' --log-level=error 2>&1";
        return ::popen(command.c_str(), "r");
    }
    // Reads to end of file before pclose, because a child blocked on a full pipe would not exit.
    // pclose also ends the stream, so a pipe may be passed here only once.
    static std::string finish(FILE* probe) {
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, probe)) > 0;)
            text.append(buffer, n);
        EXPECT_EQ(::pclose(probe), 0) << text;
        return text;
    }
    // The identifier that a probe printed.
    static std::string device_id(const std::string& output) {
        const auto at = output.find("device-id: ");
        if (at == std::string::npos) return "";
        // The label is 11 characters long, so the identifier starts at at + 11. Without a line end
        // the length becomes huge and substr stops at the end of the text.
        return output.substr(at + 11, output.find('\n', at) - at - 11);
    }
    std::string probe_output() const { return finish(start_probe()); }

    // The record file below the root, empty when there is none.
    std::string record_path() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_->path())) {
            if (entry.path().filename() == "WebSocketConfig-10.29.json.txt")
                return entry.path().string();
        }
        return "";
    }
    static std::string read(const std::string& path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::shared_ptr<vizuzaror_base::ContextAutoDropDirectory> root_ =
        vizuzaror_base::ContextAutoDropDirectory::create(
            std::filesystem::temp_directory_path().string());
};

TEST_F(DeviceRecord, TheFirstRunMakesTheIdentityAndLaterRunsReadItBack) {
    const std::string first = probe_output();
    // Nothing is stored under a fresh root yet, so the first run has to log a failed load before
    // it makes its identity.
    EXPECT_NE(first.find("WebSocketConfig load_from_file_result error: "), std::string::npos)
        << first;
    const std::string id = device_id(first);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(id.rfind("device-", 0), 0u) << first;
    const std::string path = record_path();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find("/cached-data/trait-storage/web-socket-config/"), std::string::npos)
        << path;

    const std::string second = probe_output();
    EXPECT_EQ(device_id(second), id);
    EXPECT_EQ(second.find("load_from_file_result error"), std::string::npos) << second;

    // The file is indented JSON with the keys in their order; python reads the same identifier.
    const std::string text = read(path);
    EXPECT_EQ(text.rfind("{\n    \"m_compiled_time_sec\": {\n        \"m_compiled_time_sec\": ", 0),
              0u)
        << text;
    // Python keeps the keys of a parsed object in file order, so printing the lists checks the
    // order as well as the names.
    FILE* python = ::popen(
        ("python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
         "print(list(d), list(d['m_compiled_time_sec']), d['m_device_info']['m_device_id'])\" '" +
         path + "'")
            .c_str(),
        "r");
    EXPECT_EQ(finish(python),
              "['m_compiled_time_sec', 'm_device_info'] ['m_compiled_time_sec', "
              "'m_compiled_time_stamp'] " +
                  id + "\n");
}

TEST_F(DeviceRecord, ARecordWithoutItsDeviceIsReplacedByANewIdentity) {
    const std::string id = device_id(probe_output());
    const std::string path = record_path();
    std::string text = read(path);
    const auto device = text.find(",\n    \"m_device_info\"");
    ASSERT_NE(device, std::string::npos) << text;
    // Cutting at the comma and closing the brace leaves valid JSON that lacks one field. The
    // temporary stream closes at the end of this statement, so the text is on disk before the next
    // probe starts.
    std::ofstream(path) << text.substr(0, device) << "\n}";
    const std::string replaced = probe_output();
    EXPECT_NE(replaced.find("missing field `m_device_info`"), std::string::npos) << replaced;
    const std::string new_id = device_id(replaced);
    EXPECT_EQ(new_id.rfind("device-", 0), 0u);
    EXPECT_NE(new_id, id);
    EXPECT_NE(read(path).find(new_id), std::string::npos) << "the file is rewritten";
    // A further run must print the replacement, which shows that it was stored and not only
    // printed.
    EXPECT_EQ(device_id(probe_output()), new_id);
}

TEST_F(DeviceRecord, ProcessesThatStartTogetherAgreeOnOneIdentity) {
    std::vector<FILE*> probes;
    // All eight are started before any output is read, so that their runs can overlap; finishing
    // each one inside this loop would run them one after another.
    for (int i = 0; i < 8; ++i) probes.push_back(start_probe());
    std::set<std::string> ids;
    for (FILE* probe : probes) ids.insert(device_id(finish(probe)));
    // The set folds equal identifiers, so one element means agreement. The assertion must stop the
    // test here, since the next lines dereference begin().
    ASSERT_EQ(ids.size(), 1u) << testing::PrintToString(ids);
    EXPECT_EQ(ids.begin()->rfind("device-", 0), 0u);
    EXPECT_EQ(device_id(probe_output()), *ids.begin());
}

TEST(OrrinDeviceInfo, EveryNewIdentityIsItsOwn) {
    const OrrinDeviceInfo a = OrrinDeviceInfo::make_default();
    const OrrinDeviceInfo b = OrrinDeviceInfo::make_default();
    EXPECT_NE(a.m_device_id, b.m_device_id);
    EXPECT_EQ(
        a.m_device_id.rfind(
            "device-" + crab_base::CompiledInfo::make_default().m_compiled_time_stamp + "-", 0),
        0u)
        << a.m_device_id;
    EXPECT_EQ(OrrinDeviceInfo::prefix_extra(), "DeviceInfo");
    EXPECT_EQ(OrrinDeviceInfo::suffix_extra(), "7.28");
}

}  // namespace
