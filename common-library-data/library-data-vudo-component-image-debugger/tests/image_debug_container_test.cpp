// The debug image container: numbers from the shared counter, and a save through a copy that
// writes one merged picture (read back by outside tools) and leaves the container empty.

#include "vudo_image_debugger/image_debug_container.hpp"

#include <gtest/gtest.h>

#include "outside_png.hpp"
#include "radeviva_image_matrix/rectangle_opt_element.hpp"
#include "saver_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace {

using namespace vudo_image_debugger;
using radeviva_image_matrix::RectangleOptElement;
using saver_test::files_of;
using saver_test::wait_available;
using vizuzaror_base::park_on_future;

BufferedImage filled(std::uint64_t w, std::uint64_t h, std::uint32_t value) {
    BufferedImage image = BufferedImage::sized(w, h);
    std::fill(image.image_matrix.element_vec.begin(), image.image_matrix.element_vec.end(), value);
    return image;
}

std::uint64_t counter() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ImageDebugImageIndex>(
               [] { return ImageDebugImageIndex{}; })
        ->image_index.load();
}

TEST(ImageDebugContainer, ContainersShareOneCounter) {
    const std::uint64_t n = counter();
    const ImageDebugContainer a, b;
    ASSERT_TRUE(park_on_future(a.add_image(filled(1, 1, 1))));
    EXPECT_EQ(counter(), n + 1);
    ASSERT_TRUE(park_on_future(b.add_image(filled(1, 1, 2))));
    EXPECT_EQ(counter(), n + 2);
    // A task keeps the map and the counter after the handle that made it is gone.
    auto orphan = ImageDebugContainer{}.add_image(filled(1, 1, 3));
    ASSERT_TRUE(park_on_future(std::move(orphan)));
    EXPECT_EQ(counter(), n + 3);
}

TEST(ImageDebugContainer, SaveThroughACopyWritesOneMergedPictureAndEmptiesTheMap) {
    const ImageDebugContainer container;
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what is tested.
    const ImageDebugContainer copy = container;
    const std::uint64_t n = counter();
    ASSERT_TRUE(park_on_future(container.add_image(filled(4, 4, 0x112233FF))));
    ASSERT_TRUE(park_on_future(copy.add_image(filled(8, 8, 0x445566FF))));
    auto saved = park_on_future(copy.save_image());
    ASSERT_TRUE(saved) << saved.error().detailed();
    ASSERT_TRUE(wait_available("image-merged"));
    const auto files = files_of("image-merged");
    ASSERT_EQ(files.size(), 1u);
    ASSERT_TRUE(outside_png::pngcheck_passes(files[0]));
    const outside_png::Decoded read = outside_png::python_read(files[0]);

    // The same merge done here names where each picture went.
    std::vector<RectangleOptElement> elements;
    elements.push_back(RectangleOptElement::from_image(n, filled(4, 4, 0x112233FF).image_matrix));
    elements.push_back(
        RectangleOptElement::from_image(n + 1, filled(8, 8, 0x445566FF).image_matrix));
    auto merged =
        park_on_future(RectangleOptElement::solve_buffered_recursion(std::move(elements)));
    ASSERT_TRUE(merged);
    ASSERT_EQ(read.width, merged->image_matrix.width());
    ASSERT_EQ(read.height, merged->image_matrix.height());
    EXPECT_EQ(read.pixels, merged->image_matrix.element_vec);

    // Each picture at its box origin + (2, 2); inside each box, everything but the outline and
    // the picture is transparent black.
    const struct {
        std::uint64_t id, side, box;
        std::uint32_t value;
    } pictures[] = {{n, 4, 10, 0x112233FF}, {n + 1, 8, 20, 0x445566FF}};
    for (const auto& p : pictures) {
        const auto& origin = merged->ident_rectangle_map.at(p.id).first.element_vec;
        const std::uint64_t bx = origin[0] - 2, by = origin[1] - 2;
        for (std::uint64_t y = by; y < by + p.box; ++y) {
            for (std::uint64_t x = bx; x < bx + p.box; ++x) {
                const std::uint32_t pixel = read.pixels[y * read.width + x];
                const bool outline =
                    x == bx || y == by || x == bx + p.box - 1 || y == by + p.box - 1;
                const bool inside = x >= origin[0] && x < origin[0] + p.side && y >= origin[1] &&
                                    y < origin[1] + p.side;
                if (outline)
                    EXPECT_NE(pixel, 0u) << x << ", " << y;
                else
                    EXPECT_EQ(pixel, inside ? p.value : 0u) << x << ", " << y;
            }
        }
    }

    // Empty now: the next save merges nothing into the one-pixel default picture.
    ASSERT_TRUE(park_on_future(container.save_image()));
    ASSERT_TRUE(wait_available("image-merged"));
    const auto after = files_of("image-merged");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(outside_png::python_read(after[1]).pixels, std::vector<std::uint32_t>{0x804040FF});
}

}  // namespace
