#pragma once
// The test images of 11_1: one generator per identifier for the life of the process, made with
// the maxima of the first call that names it; later calls continue its sequence. Maxima above
// 8192 are refused before anything is made, as are null out pointers and a null reply.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "image_random_generator.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace command_hub {

struct RandomImageStorage {
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_command_hub::common::random_image_storage::RandomImageStorage";
    // The largest maximum side a caller may ask for.
    static constexpr std::size_t kMaxSide = 8192;

    vizuzaror_base::AsyncRwLock<std::map<std::size_t, ImageRandomGenerator>> m_generators{
        std::map<std::size_t, ImageRandomGenerator>()};

    // A copy, sharing its counters, of the identifier's generator, made when the identifier is
    // new.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<ImageRandomGenerator>>
    generator_from_ident(std::size_t ident, std::size_t max_width, std::size_t max_height);
};

}  // namespace command_hub

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_command_hub_11_1_generate_random_image_buffer
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_RANDOM_IMAGE);
