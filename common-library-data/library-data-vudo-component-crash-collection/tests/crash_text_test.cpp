// Texts of the crash path: the crash context's debug form, the file prefix, and the error
// chain that must read exactly like CrateError's detailed form.
#include "crash_text.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "vudo_crash_collection/extern_crash_struct.hpp"

namespace {

using namespace vudo_crash_collection;

TEST(CrashText, ContextTextWithAndWithoutException) {
    ExternCrashStructMacos r{ExceptionInfo{11, 1, 16}, 1, 2, 3, false};
    EXPECT_EQ(r.crash_thread_id(),
              "CrashContext {\n    task: 1,\n    thread: 2,\n    handler_thread: 3,\n    "
              "exception: Some(\n"
              "        ExceptionInfo {\n            kind: 11,\n            code: 1,\n            "
              "subcode: Some(\n"
              "                16,\n            ),\n        },\n    ),\n}");
    r.exception->subcode.reset();
    EXPECT_NE(r.crash_thread_id().find("            subcode: None,\n        },\n"),
              std::string::npos);
    r.exception.reset();
    EXPECT_EQ(r.crash_thread_id(),
              "CrashContext {\n    task: 1,\n    thread: 2,\n    handler_thread: 3,\n    "
              "exception: None,\n}");
}

TEST(CrashText, FilePrefixNamesThisOrAnotherProcess) {
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(TraitCrashContextStorage::file_external_prefix(false), "this-" + pid);
    EXPECT_EQ(TraitCrashContextStorage::file_external_prefix(true), "other-" + pid);
}

TEST(CrashText, ErrorChainRendersLikeCrateError) {
    const std::vector<std::vector<std::string>> chains = {
        {}, {"a.cpp:1, one"}, {"a.cpp:1, first", "b.cpp:2, multi\nline\n", "", "c"}};
    for (const auto& entries : chains) {
        detail::CrashErrorChain chain;
        vizuzaror_base::CrateError error;
        for (const auto& e : entries) {
            chain.add().append(e);
            error = std::move(error).str_back(e);
        }
        detail::MmapBuffer out;
        chain.render_detailed(out);
        EXPECT_EQ(std::string(out.view()), error.detailed());
        EXPECT_EQ(chain.to_crate_error(), error);
    }
}

TEST(CrashText, DebugQuotingEscapes) {
    detail::MmapBuffer out;
    detail::append_debug_quoted(out, std::string_view("a\"b\\c\nd\te\x01\x7f\0", 12));
    EXPECT_EQ(std::string(out.view()), "\"a\\\"b\\\\c\\nd\\te\\u{1}\\u{7f}\\0\"");
}

}  // namespace
