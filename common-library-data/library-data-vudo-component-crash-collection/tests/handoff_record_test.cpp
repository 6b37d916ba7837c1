// The crash hand-off record: its exact JSON text, its argument value, reading it back in
// every accepted form, the errors of forms it refuses, and the crash path's own renderer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crash_handler.hpp"
#include "crash_test_support.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

namespace {

using namespace vudo_crash_collection;
using ::testing::HasSubstr;

const NativeBuildTargetInfo kBuild{"2024-01-02 03:04:05.000000 +08:00", "x86_64-unknown-linux-gnu"};

ExternCrashStructMacos sample_context() {
    ExternCrashStructMacos r;
    r.task = 4711;
    r.thread = 4712;
    r.handler_thread = 4713;
    r.exception = ExceptionInfo{11, 1, 16};
    return r;
}

ContextSharedElementCrashPasserStruct crash_setting(
    ExternCrashStructMacos context, std::string path = "/a/b/crash-1.dmp",
    CrashReportDsnInfoEnum dsn = CrashReportDsnInfoEnum::TomlConfiguredDsn,
    CrashVersionInfo versions = {}) {
    return ContextSharedElementCrashPasserStruct::from_record(
        {PasserExtraInfoEnum::from_crash_info(std::move(path), context),
         CrashPasserExtraInfo::from_dsn(dsn, versions, kBuild)});
}

std::string hex_of(std::string_view text) {
    return vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(text);
}

CrashPasserWrapper record_of(const ContextSharedElementCrashPasserStruct& s) {
    return **s.m_sentry_context_file_path_wrapper.object();
}

TEST(HandoffRecord, CrashRecordJsonText) {
    CrashVersionInfo versions;
    versions.m_extra_version_info = {{"b", "2"}, {"a", "1"}};
    const auto text = crash_setting(sample_context(), "/a/b/crash-1.dmp",
                                    CrashReportDsnInfoEnum::TomlConfiguredDsn, versions)
                          .pretty_string();
    ASSERT_TRUE(text) << text.error().detailed();
    EXPECT_EQ(*text, R"({
    "m_sentry_context_file_path_wrapper": {
        "m_sentry_context_info": {
            "CrashContext": {
                "m_crash_context": {
                    "task": 4711,
                    "thread": 4712,
                    "handler_thread": 4713,
                    "exception": {
                        "kind": 11,
                        "code": 1,
                        "sub_code": 16
                    }
                },
                "m_crash_file_disk_path": "/a/b/crash-1.dmp"
            }
        },
        "m_source_extra_info": {
            "m_naive_build_info": {
                "compiled_time_stamp_from_binary": "2024-01-02 03:04:05.000000 +08:00",
                "compiled_target_string": "x86_64-unknown-linux-gnu"
            },
            "m_default_dsn": "TomlConfiguredDsn",
            "m_extra_combined_version_info": {
                "a": "1",
                "b": "2"
            }
        }
    }
})");
}

TEST(HandoffRecord, DefaultRecordNamesTheLogDirectoryAndAnEmptyMap) {
    const auto setting =
        ContextSharedElementCrashPasserStruct::default_setting("/a/b/log", {}, kBuild);
    const auto text = setting.pretty_string();
    ASSERT_TRUE(text);
    EXPECT_THAT(*text, HasSubstr("\"LogDirectoryPath\": {\n                "
                                 "\"m_target_log_directory_path\": \"/a/b/log\"\n"));
    EXPECT_THAT(*text, HasSubstr("\"m_default_dsn\": \"BuiltInDefaultDsn\""));
    EXPECT_THAT(*text, HasSubstr("\"m_extra_combined_version_info\": {}\n"));
    const auto debug = setting.debug_text();
    ASSERT_TRUE(debug);
    EXPECT_EQ(*debug, "ContextSharedElementCrashPasserStruct\n" + *text);
}

TEST(HandoffRecord, ArgumentValueIsTheJsonAsUpperCaseHexThatPythonReads) {
    const auto setting = crash_setting(sample_context(), "/tmp/é \"quoted\".dmp");
    const auto value = setting.to_custom_argument_value_string();
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, hex_of(*setting.pretty_string()));
    EXPECT_EQ(value->find_first_not_of("0123456789ABCDEF"), std::string::npos);
    const std::string script =
        "import json,sys; r=json.loads(bytes.fromhex(sys.argv[1]).decode('utf-8'));"
        "c=r['m_sentry_context_file_path_wrapper']['m_sentry_context_info']['CrashContext'];"
        "print(c['m_crash_file_disk_path'], c['m_crash_context']['exception']['kind'])";
    EXPECT_EQ(crash_test::command_output("python3 -c \"" + script + "\" " + *value),
              "/tmp/é \"quoted\".dmp 11\n");
}

TEST(HandoffRecord, WrittenAndReadBackIsTheSameRecordFromAnotherProcess) {
    for (const auto& context :
         {sample_context(), ExternCrashStructMacos{std::nullopt, 1, 2, 3, false},
          ExternCrashStructMacos{ExceptionInfo{6, 0xFFFFFFFA, std::nullopt}, 1, 2, 3, false}}) {
        const auto setting = crash_setting(context);
        const auto value = setting.to_custom_argument_value_string();
        ASSERT_TRUE(value);
        const auto back =
            ContextSharedElementCrashPasserStruct::from_custom_argument_value_string(*value);
        ASSERT_TRUE(back) << back.error().detailed();
        const CrashPasserWrapper original = record_of(setting);
        const CrashPasserWrapper read = record_of(*back);
        EXPECT_EQ(read.m_source_extra_info, original.m_source_extra_info);
        const auto* crash = read.m_sentry_context_info.crash_content();
        ASSERT_NE(crash, nullptr);
        EXPECT_EQ(crash->m_crash_file_disk_path, "/a/b/crash-1.dmp");
        ExternCrashStructMacos expected = context;
        expected.m_other_process = true;
        EXPECT_EQ(**crash->m_crash_context.object(), expected);
        // New slots: the record read does not share the writer's objects.
        EXPECT_NE(crash->m_crash_context.object()->get(),
                  original.m_sentry_context_info.crash_content()->m_crash_context.object()->get());
    }
}

// The same record written with members in another order, unknown members, other white space,
// as arrays in place of objects, or percent-encoded.
TEST(HandoffRecord, ReadsEveryAcceptedFormAsTheSameRecord) {
    const std::string extra =
        R"("m_source_extra_info": {"m_extra_combined_version_info": {"k": "v"}, "unknown": [1, 2],
           "m_default_dsn": "TomlConfiguredDsn",
           "m_naive_build_info": {"compiled_target_string": "t", "compiled_time_stamp_from_binary": "s"}})";
    const std::vector<std::string> forms = {
        R"({"m_sentry_context_file_path_wrapper": {)" + extra + R"(, "m_sentry_context_info":
           {"CrashContext": {"m_crash_file_disk_path": "/p/crash.dmp",
            "m_crash_context": {"exception": {"sub_code": null, "code": 2, "kind": 5}, "handler_thread": 3,
            "thread": 2, "task": 1, "more": true}}}}})",
        R"([[{"CrashContext": [[1, 2, 3, [5, 2, null]], "/p/crash.dmp"]},
           [["s", "t"], "TomlConfiguredDsn", {"k": "v"}]]])",
        "  {\n\t\"m_sentry_context_file_path_wrapper\" :{ " + extra +
            R"(,"m_sentry_context_info":{"CrashContext":{"m_crash_file_disk_path":"/p/crash.dmp",
            "m_crash_context":{"task":1,"thread":2,"handler_thread":3,"exception":{"kind":5,"code":2}}}}}}  )",
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form);
        // The second value percent-encodes its first character.
        const std::string hex = hex_of(form);
        for (const std::string& value : {hex, "%" + hex_of(hex.substr(0, 1)) + hex.substr(1)}) {
            const auto back =
                ContextSharedElementCrashPasserStruct::from_custom_argument_value_string(value);
            ASSERT_TRUE(back) << back.error().detailed();
            const auto record = record_of(*back);
            EXPECT_EQ(record.m_source_extra_info.m_default_dsn,
                      CrashReportDsnInfoEnum::TomlConfiguredDsn);
            EXPECT_EQ(record.m_source_extra_info.m_naive_build_info,
                      (NativeBuildTargetInfo{"s", "t"}));
            EXPECT_EQ(record.m_source_extra_info.m_extra_combined_version_info,
                      (VersionMap{{"k", "v"}}));
            const auto* crash = record.m_sentry_context_info.crash_content();
            ASSERT_NE(crash, nullptr);
            EXPECT_EQ(**crash->m_crash_context.object(),
                      (ExternCrashStructMacos{ExceptionInfo{5, 2, std::nullopt}, 1, 2, 3, true}));
        }
    }
}

struct RefusedForm {
    const char* json;
    const char* error;
};

TEST(HandoffRecord, RefusesFormsThatDoNotFit) {
    const std::string build =
        R"("m_source_extra_info": {"m_naive_build_info": {"compiled_time_stamp_from_binary": "s",
        "compiled_target_string": "t"}, "m_default_dsn": "BuiltInDefaultDsn", "m_extra_combined_version_info": {}})";
    const std::string log =
        R"("m_sentry_context_info": {"LogDirectoryPath": {"m_target_log_directory_path": "/l"}})";
    auto wrap = [](const std::string& inner) {
        return R"({"m_sentry_context_file_path_wrapper": {)" + inner + "}}";
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {wrap(log + ", " + build + ", " + log), "duplicate field `m_sentry_context_info`"},
        {wrap(build), "missing field `m_sentry_context_info`"},
        {wrap(R"("m_sentry_context_info": {"Other": {}}, )" + build), "unknown variant `Other`"},
        {wrap(
             R"("m_sentry_context_info": {"LogDirectoryPath": {"m_target_log_directory_path": 7}}, )" +
             build),
         "invalid type: number, expected a string"},
        {wrap(
             log +
             R"(, "m_source_extra_info": {"m_naive_build_info": {"compiled_time_stamp_from_binary": "s",
             "compiled_target_string": "t"}, "m_default_dsn": "Elsewhere", "m_extra_combined_version_info": {}})"),
         "unknown variant `Elsewhere`"},
        {wrap(
             R"("m_sentry_context_info": {"CrashContext": {"m_crash_context": {"task": 4294967296, "thread": 1,
             "handler_thread": 1}}}, )" +
             build),
         "invalid value: 4294967296, expected u32"},
        {wrap(R"("m_sentry_context_info": {"CrashContext": {"m_crash_context": [1, 2]}}, )" +
              build),
         "invalid length 2, expected struct InnerContextMac with 4 elements"},
        {wrap(log + ", " + build) + " trailing", "parse error"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        const auto back =
            ContextSharedElementCrashPasserStruct::from_custom_argument_value_string(hex_of(json));
        ASSERT_FALSE(back);
        EXPECT_EQ(back.error().size(), 1u);
        EXPECT_THAT(back.error().compact(),
                    HasSubstr(", deserialize " +
                              std::string(ContextSharedElementCrashPasserStruct::kFullTypeName) +
                              ", error: "));
        EXPECT_THAT(back.error().compact(), HasSubstr(expected));
    }
    const auto not_hex =
        ContextSharedElementCrashPasserStruct::from_custom_argument_value_string("7B0G");
    ASSERT_FALSE(not_hex);
    EXPECT_THAT(not_hex.error().compact(), HasSubstr("from_str_radix error: "));
    EXPECT_FALSE(ContextSharedElementCrashPasserStruct::from_argument_value_string("zz"));
}

TEST(HandoffRecord, MissingOrNullPathReadsBackWithoutPath) {
    for (const char* path_member : {"", R"(, "m_crash_file_disk_path": null)"}) {
        const std::string json =
            std::string(R"({"m_sentry_context_file_path_wrapper": {"m_sentry_context_info":
            {"CrashContext": {"m_crash_context": {"task": 1, "thread": 2, "handler_thread": 3})") +
            path_member + R"(}}, "m_source_extra_info": {"m_naive_build_info":
            {"compiled_time_stamp_from_binary": "s", "compiled_target_string": "t"}, "m_default_dsn":
            "BuiltInDefaultDsn", "m_extra_combined_version_info": {}}}})";
        const auto back =
            ContextSharedElementCrashPasserStruct::from_custom_argument_value_string(hex_of(json));
        ASSERT_TRUE(back) << back.error().detailed();
        const auto record = record_of(*back);
        EXPECT_FALSE(record.m_sentry_context_info.crash_content()->m_crash_file_disk_path);
        EXPECT_FALSE(
            (**record.m_sentry_context_info.crash_content()->m_crash_context.object()).exception);
        const auto pair = record.m_sentry_context_info.pick_directory_disk_zip_name_path();
        ASSERT_FALSE(pair);
        EXPECT_EQ(pair.error().size(), 2u);
        EXPECT_THAT(pair.error().compact(), HasSubstr("value_unwrap_position is empty"));
    }
}

TEST(HandoffRecord, PackPairs) {
    const auto log = PasserExtraInfoEnum::from_log_directory_path("/a/b/log")
                         .pick_directory_disk_zip_name_path();
    ASSERT_TRUE(log);
    EXPECT_EQ(*log, (std::pair<std::string, std::string>{"/a/b/log", "report-log-log"}));
    const auto dump = PasserExtraInfoEnum::from_crash_info("/a/b/crash-1.dmp", {})
                          .pick_directory_disk_zip_name_path();
    ASSERT_TRUE(dump);
    EXPECT_EQ(*dump, (std::pair<std::string, std::string>{"/a/b", "report-dmp-crash-1.dmp"}));
}

TEST(HandoffRecord, LaterVersionSettingsWin) {
    CrashVersionInfo v;
    v.m_extra_version_info = {{"k", "extra"}, {"only-extra", "1"}, {"kk", "extra"}};
    v.m_extra_proto_version_info = {{"k", "proto"}, {"kk", "proto"}};
    v.m_extra_console_sentry_key_value_info = {{"k", "console"}, {"a", "0"}};
    EXPECT_EQ(v.combined(),
              (VersionMap{{"a", "0"}, {"k", "console"}, {"kk", "proto"}, {"only-extra", "1"}}));
    EXPECT_EQ(CrashPasserExtraInfo::from_dsn(CrashReportDsnInfoEnum::BuiltInDefaultDsn, v, kBuild)
                  .m_extra_combined_version_info,
              v.combined());
}

TEST(HandoffRecord, EmptySlotCannotBeWritten) {
    const ContextSharedElementCrashPasserStruct empty;
    const auto value = empty.to_custom_argument_value_string();
    ASSERT_FALSE(value);
    EXPECT_THAT(value.error().compact(), HasSubstr(", to_compress_string error: "));
    EXPECT_THAT(value.error().compact(),
                HasSubstr("pointer is null: ObjectPointerWrapper<CrashPasserWrapper>, object: "
                          "CrashPasserWrapper"));
    EXPECT_EQ(empty.to_console_argument_value(), "");
}

// Records that embed the setting (the single-instance records) write and read its JSON value.
TEST(HandoffRecord, EmbeddedJsonValueIsTheTextsObjectAndReadsBack) {
    const auto setting = crash_setting(sample_context());
    const nlohmann::ordered_json json = setting.to_json();
    EXPECT_EQ(json.dump(4), *setting.pretty_string());
    const auto read = ContextSharedElementCrashPasserStruct::from_json(json);
    ASSERT_TRUE(read) << read.error().detailed();
    EXPECT_EQ(*read->pretty_string(), *setting.pretty_string());
    const auto refused =
        ContextSharedElementCrashPasserStruct::from_json(nlohmann::ordered_json::object());
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error().compact(), HasSubstr("missing field"));
    EXPECT_THROW((void)ContextSharedElementCrashPasserStruct().to_json(),
                 vizuzaror_base::JsonMappingFailure);
}

// The crash path lays out the JSON itself (it may not allocate); it must match the writer.
TEST(HandoffRecord, CrashPathRenderingEqualsTheWriter) {
    for (const std::string directory :
         {"/var/log/app", "/tmp/with \"quote\" and \\ back", "/tmp/ünï cödé"}) {
        detail::CrashPrepared p;
        p.settings.log_directory = directory;
        p.settings.build = kBuild;
        p.settings.versions.m_extra_proto_version_info = {{"room", "42"},
                                                          {"quote\"key", "line\nbreak"}};
        std::string error;
        ASSERT_TRUE(detail::prepare_handoff_templates(p, error)) << error;
        const std::string path =
            directory + "/crash-this-1-2024-01-02T03-04-05.000006+0800-ABCDEF01.dmp";
        for (const auto& context :
             {sample_context(), ExternCrashStructMacos{std::nullopt, 1, 2, 3, false},
              ExternCrashStructMacos{
                  ExceptionInfo{4294967295u, 18446744073709551615ull, std::nullopt}, 4294967295u, 0,
                  1, false}}) {
            for (std::size_t i = 0; i < 2; ++i) {
                detail::render_handoff_json(p, i, context, path);
                const auto expected =
                    crash_setting(context, path, default_dsn_enum_vector()[i], p.settings.versions)
                        .pretty_string();
                ASSERT_TRUE(expected);
                EXPECT_EQ(std::string(p.json.view()), *expected);
            }
        }
    }
}

}  // namespace
