#include "random_image_storage.hpp"

#include <functional>
#include <string>

#include "vizuzaror_base/async/global_ref_async.hpp"
#include "vudo_base/entry_body.hpp"

namespace command_hub {

namespace {

// A stepped side passes its maximum by at most twice the step bound less one.
constexpr std::size_t kMaxStepped = RandomImageStorage::kMaxSide + 13;
constexpr std::size_t kMaxImageBytes = kMaxStepped * kMaxStepped * sizeof(std::uint32_t);

constexpr vudo_base::EntryBody kRandomImageEntry(
    "plugin_g_command_hub_11_1 generate_random_image_buffer error: ");

}  // namespace

vizuzaror_base::Task<vizuzaror_base::CrateResult<ImageRandomGenerator>>
RandomImageStorage::generator_from_ident(std::size_t ident, std::size_t max_width,
                                         std::size_t max_height) {
    auto maker = std::make_shared<const std::function<std::shared_ptr<RandomImageStorage>()>>(
        [] { return std::make_shared<RandomImageStorage>(); });
    const auto storage = co_await vizuzaror_base::GlobalRefAsync::get_ref_async<RandomImageStorage>(
        std::move(maker));
    auto generators = co_await storage->m_generators.write();
    auto found = generators->find(ident);
    if (found == generators->end()) {
        found = generators
                    ->emplace(ident, ImageRandomGenerator::from_max_size(
                                         static_cast<std::int64_t>(max_width),
                                         static_cast<std::int64_t>(max_height)))
                    .first;
    }
    ImageRandomGenerator copy = found->second;
    co_return copy;
}

}  // namespace command_hub

using command_hub::kRandomImageEntry;
using command_hub::RandomImageStorage;

std::int32_t plugin_g_command_hub_11_1_generate_random_image_buffer
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_RANDOM_IMAGE) {
    return kRandomImageEntry.guarded([&] {
        if (!out_width) return kRandomImageEntry.failed_null("out_width");
        if (!out_height) return kRandomImageEntry.failed_null("out_height");
        if (!reply) return kRandomImageEntry.failed_null("reply");
        if (max_width > RandomImageStorage::kMaxSide || max_height > RandomImageStorage::kMaxSide)
            return kRandomImageEntry.failed(vizuzaror_base::CrateError::from_str(VIZ_POS_MSG(
                "max size above " + std::to_string(RandomImageStorage::kMaxSide) + ": " +
                std::to_string(max_width) + " x " + std::to_string(max_height))));
        auto generator = vudo_base::block_on_task(
            RandomImageStorage::generator_from_ident(generator_ident, max_width, max_height));
        if (!generator) return kRandomImageEntry.failed(generator.error());
        const auto image = generator->next_image_buffer(command_hub::kMaxImageBytes);
        if (image.pixels.empty())
            return kRandomImageEntry.failed(vizuzaror_base::CrateError::from_str(
                VIZ_POS_MSG("image size out of range: " + std::to_string(image.width) + " x " +
                            std::to_string(image.height))));
        *out_width = image.width;
        *out_height = image.height;
        const std::int32_t replied =
            reply(ctx, reinterpret_cast<const std::uint8_t*>(image.pixels.data()),
                  image.pixels.size() * sizeof(std::uint32_t));
        if (replied == 0) return 0;
        return kRandomImageEntry.failed(vizuzaror_base::CrateError::from_str(
            VIZ_POS_MSG("i_set_string_closure error: " + std::to_string(replied))));
    });
}
