// The debug image container: numbered pictures behind one asynchronous lock, merged with the
// rectangle packer and offered to the throttled saver.

#include "vudo_image_debugger/image_debug_container.hpp"

#include <vector>

#include "radeviva_image_matrix/rectangle_opt_element.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vudo_image_debugger/cache_image_saver_limiting.hpp"

namespace vudo_image_debugger {

namespace {

using radeviva_image_matrix::RectangleOptElement;
using vizuzaror_base::CrateError;
using vizuzaror_base::Task;
using ImageMap = vizuzaror_base::AsyncRwLock<std::map<std::uint64_t, BufferedImage>>;

// The bodies hold their own handles to the counter and the map, so a task outlives the
// container handle it was made from.
Task<CrateResult<void>> add_into(std::shared_ptr<ImageDebugImageIndex> index,
                                 std::shared_ptr<ImageMap> map, BufferedImage image) {
    const std::uint64_t number = index->image_index.fetch_add(1);
    auto guard = co_await map->write();
    guard->insert_or_assign(number, std::move(image));
    co_return CrateResult<void>{};
}

Task<CrateResult<void>> save_from(std::shared_ptr<ImageMap> map) {
    std::vector<RectangleOptElement> elements;
    {
        auto guard = co_await map->write();
        std::vector<std::uint64_t> numbers;
        for (const auto& [number, image] : *guard) numbers.push_back(number);
        for (const std::uint64_t number : numbers) {
            auto node = guard->extract(number);
            if (node.empty()) {
                co_return std::unexpected(
                    CrateError::from_str(VIZ_POS_MSG("key not found: " + std::to_string(number)))
                        .str_back(vizuzaror_base::option_empty_text("Option<BufferedImage>")));
            }
            elements.push_back(
                RectangleOptElement::from_image(number, std::move(node.mapped().image_matrix)));
        }
    }
    auto merged = co_await RectangleOptElement::solve_buffered_recursion(std::move(elements));
    if (!merged) co_return std::unexpected(std::move(merged.error()));
    co_return CacheImageSaverLimiting::save_cache_png_limiting(
        BufferedImage{std::move(merged->image_matrix)}, ImageDebugContainer::kMergedName);
}

}  // namespace

ImageDebugContainer::ImageDebugContainer()
    : image_index_(vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ImageDebugImageIndex>(
          [] { return ImageDebugImageIndex{}; })),
      image_map_(std::make_shared<ImageMap>()) {}

Task<CrateResult<void>> ImageDebugContainer::add_image(BufferedImage image) const {
    return add_into(image_index_, image_map_, std::move(image));
}

Task<CrateResult<void>> ImageDebugContainer::save_image() const { return save_from(image_map_); }

}  // namespace vudo_image_debugger
