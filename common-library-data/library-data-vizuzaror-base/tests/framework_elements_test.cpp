#include "vizuzaror_base/registry/framework_elements.hpp"

#include <gtest/gtest.h>

#include "stdout_capture.hpp"

namespace {

using namespace vizuzaror_base;

TEST(FrameworkElements, CountersStartAtZeroAndAreOnePerProcess) {
    test_support::StdoutCapture output;
    auto logger = GlobalLoggerIdent::once_cell_global_logger_ident();
    EXPECT_EQ(logger->m_global_ident.fetch_add(1), 0u);
    EXPECT_EQ(GlobalLoggerIdent::once_cell_global_logger_ident()->m_global_ident.load(), 1u);
    EXPECT_EQ(GlobalVisibleLoggerIdent::once_cell_global_visible_logger_ident()
                  ->m_global_visible_ident.load(),
              0u);
    auto saves = GlobalFileSaver::once_ref_cell_global_file_save_time_sec();
    EXPECT_TRUE(saves->seconds.empty());
    EXPECT_EQ(GlobalFileSaver::once_ref_cell_global_file_save_time_sec().get(), saves.get());
    // Each element's first use printed one miss.
    EXPECT_EQ(test_support::count_of(output.finish(), " get_ref_sync_or_init type empty"), 3u);
}

}  // namespace
