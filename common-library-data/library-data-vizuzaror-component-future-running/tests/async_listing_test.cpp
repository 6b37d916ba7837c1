/*
 * Compares the asynchronous directory listings with the synchronous walk over one small tree, and
 * checks order, link handling, edge cases and error passing. The fixture builds a new tree for
 * each test inside a temporary directory that it holds through a shared pointer. Expected paths
 * are spelled out where the order or the treatment of links matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "task_test_support.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/files/temp_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/file_directory_test.hpp"
#include "vizuzaror_future_running/trait_file_async_operator.hpp"

namespace {

using namespace task_test;

// A tree with files of both cases, hidden entries, a directory link, a file link and an empty
// directory.
class AsyncListing : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = ContextAutoDropDirectory::short_(testing::TempDir());
        root_ = dir_->path() + "/tree";
        // The empty name creates the root itself and must come first, because the other
        // directories lie inside it.
        for (const char* d : {"", "/sub", "/.hdir", "/empty"})
            ASSERT_EQ(::mkdir((root_ + d).c_str(), 0777), 0);
        for (const char* f : {"/B.txt", "/a.txt", "/.hidden", "/sub/c.txt", "/.hdir/d.txt"})
            std::ofstream(root_ + f) << f;
        // The target is relative to the link's own directory, so the link leads to the tree's sub
        // directory.
        ASSERT_EQ(::symlink("sub", (root_ + "/link_dir").c_str()), 0);
        ASSERT_EQ(::symlink("a.txt", (root_ + "/link_file").c_str()), 0);
    }
    std::shared_ptr<ContextAutoDropDirectory> dir_;
    std::string root_;
};

TEST_F(AsyncListing, TypedEntriesComeInEntryOrderAsTheSynchronousWalkFindsThem) {
    const FileFilterClosure all = [](FileTypeWithPath) { return CrateResult<bool>(true); };
    auto listed =
        block_on(TraitFileAsyncOperator::sorted_path_with_type_async_set(root_, all, true));
    ASSERT_TRUE(listed.has_value()) << listed.error().compact();
    // The synchronous walk gets the same filter and link setting; copying its result into a set
    // removes any difference in order.
    auto walked = FileOperatorNative::mut_file_set_sync_extended(root_, all, true);
    ASSERT_TRUE(walked.has_value());
    EXPECT_EQ(*listed, std::set<FileTypeWithPath>(walked->begin(), walked->end()));
    // The start directory first among the directories; kinds in their declared order.
    ASSERT_FALSE(listed->empty());
    EXPECT_EQ(listed->begin()->m_file_disk_path, root_);
    int last_kind = 0;
    // The kind index may repeat but not fall, so entries of one kind stand together in the set.
    for (const FileTypeWithPath& entry : *listed) {
        const int kind = static_cast<int>(entry.m_file_enum_type.m_value.index());
        EXPECT_GE(kind, last_kind) << entry.debug_text();
        last_kind = kind;
    }
    // The file link keeps its own path although links are followed, and it sorts behind the
    // directory link.
    EXPECT_EQ(listed->rbegin()->m_file_disk_path, root_ + "/link_file");
}

TEST_F(AsyncListing, FilesAreListedByPathBytesAlsoThroughDirectoryLinks) {
    // Only the last name is looked at: .hidden is left out, but d.txt stays although its directory
    // .hdir is hidden.
    auto keep_visible = [](const std::string& path) {
        const std::string name = BaseString0Method::s_p_2_last_name(path);
        return name.empty() || name[0] != '.';
    };
    auto files = block_on(TraitFileAsyncOperator::sorted_file_async_set(root_, keep_visible));
    ASSERT_TRUE(files.has_value()) << files.error().compact();
    // Byte order puts the dot before B, and B before a. The file c.txt appears twice, once through
    // the link and once directly, while link_file is absent because a link to a file does not
    // count as a file.
    EXPECT_EQ(*files,
              (std::set<std::string>{root_ + "/.hdir/d.txt", root_ + "/B.txt", root_ + "/a.txt",
                                     root_ + "/link_dir/c.txt", root_ + "/sub/c.txt"}));
    // The synchronous listing has to agree, including its treatment of links and hidden names.
    EXPECT_EQ(*files,
              *FileOperatorNative::sorted_file_sync_set(root_, PathKeepPredicate(keep_visible)));
}

TEST_F(AsyncListing, EdgesOfTheStartPath) {
    auto keep = [](const std::string&) { return true; };
    // A start path that does not exist is an error, unlike an empty directory, which gives an
    // empty set.
    auto missing = block_on(TraitFileAsyncOperator::sorted_file_async_set(root_ + "/none", keep));
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().compact().find("path not exist: "), std::string::npos)
        << missing.error().compact();
    // A start path that is itself a file lists just that file.
    EXPECT_EQ(block_on(TraitFileAsyncOperator::sorted_file_async_set(root_ + "/a.txt", keep)),
              CrateResult<std::set<std::string>>(std::set<std::string>{root_ + "/a.txt"}));
    EXPECT_EQ(block_on(TraitFileAsyncOperator::sorted_file_async_set(root_ + "/empty", keep)),
              CrateResult<std::set<std::string>>(std::set<std::string>{}));
    // The filter fails at c.txt only, after accepting whatever it saw before, so one failing entry
    // must fail the whole listing.
    const FileFilterClosure failing = [](FileTypeWithPath entry) -> CrateResult<bool> {
        if (entry.m_file_disk_path.ends_with("c.txt")) return std::unexpected(CrateError("no c"));
        return true;
    };
    auto failed =
        block_on(TraitFileAsyncOperator::sorted_path_with_type_async_set(root_, failing, false));
    ASSERT_FALSE(failed.has_value());
    // The filter's error must arrive as it was given, without being wrapped in another.
    EXPECT_EQ(failed.error(), CrateError("no c"));
}

TEST_F(AsyncListing, TheSelfTestCountsTheSameVisibleFilesBothWays) {
    // The counts are read from standard output, so it is captured around both calls.
    testing::internal::CaptureStdout();
    const auto listed = FileDirectoryTest::list_file_in(root_);
    const auto missing = FileDirectoryTest::list_file_in(root_ + "/none");
    const std::string records = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(listed.has_value());
    // Five matches the files expected by the listing test above: d.txt, B.txt, a.txt and c.txt
    // under two paths. The leading newline ties the match to the start of a line.
    EXPECT_NE(records.find("\nasync: 5, "), std::string::npos) << records;
    EXPECT_NE(records.find("\nsync: 5, "), std::string::npos) << records;
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().compact().find("path not exist: "), std::string::npos);
}

}  // namespace
