#include "radeviva_base/hit_count_struct.hpp"

#include <gtest/gtest.h>

#include "vizuzaror_base/async/park_on_future.hpp"

namespace {

using radeviva_base::HitCountStruct;
using radeviva_base::HitElementCountStruct;

TEST(HitCountStruct, DebugTextOfAnEmptyAndAFilledTable) {
    HitCountStruct table;
    EXPECT_EQ(table.debug_text(false), "HitCountDebugStruct { m_hit_count_map: {} }");
    HitElementCountStruct element;
    {
        auto map = table.m_hit_count_map->try_write();
        ASSERT_TRUE(map.has_value());
        (**map)["frame"] = element;
    }
    // A copy counts in the same cells.
    ++*element.m_hit_count;
    *element.m_miss_count += 2;
    EXPECT_EQ(table.debug_text(false),
              "HitCountDebugStruct { m_hit_count_map: {\"frame\": HitElementCountDebugStruct { "
              "m_hit_count: 1, m_miss_count: 2 }} }");
}

TEST(HitCountStruct, TheProcessHasOneTable) {
    auto first = vizuzaror_base::park_on_future(HitCountStruct::once_cell_arc_default_self_async());
    auto second =
        vizuzaror_base::park_on_future(HitCountStruct::once_cell_arc_default_self_async());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->m_hit_count_map, second->m_hit_count_map);
}

}  // namespace
