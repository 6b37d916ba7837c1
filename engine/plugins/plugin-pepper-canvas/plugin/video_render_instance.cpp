#include "video_render_instance.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "pepper_canvas/pepper_canvas_entries.hpp"
#include "pepper_logger.hpp"
#include "vizuzaror_base/logging/log_facade.hpp"

namespace photo_video_render {

namespace {

// Per process, main thread only.
std::uint64_t g_view_count = 0;
std::uint64_t g_rect_count = 0;
std::uint64_t g_live_instances = 0;

constexpr std::int32_t kFirstPaint = 2901;
constexpr std::int32_t kFirstFrame = 2902;
constexpr std::int32_t kDropped = 2903;

// The decimal number at the start of the value (white space before it skipped), as std::stoul
// reads it; nothing when the value does not start with a digit or the number passes 64 bits.
std::optional<std::uint64_t> leading_number(const char* value) {
    std::string_view text(value ? value : "");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc()) return std::nullopt;
    return number;
}

// A frame side as a non-negative 32-bit value: one that is not positive as such becomes 0.
std::int32_t clamped_side(std::uint64_t side) {
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(side));
    return value > 0 && side <= 0x7FFFFFFF ? value : 0;
}

// A context side: 0 when not positive or past 32 bits.
std::int32_t context_side(std::int64_t side) {
    return side > 0 && side <= 0x7FFFFFFF ? static_cast<std::int32_t>(side) : 0;
}

// A paint origin: the floor of the offset, within 0 and the largest 32-bit value.
std::int32_t origin_of(double offset) {
    const double floored = std::floor(offset);
    if (!(floored > 0.0)) return 0;
    return floored >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(floored);
}

}  // namespace

VideoRenderInstance::VideoRenderInstance(PP_Instance instance)
    : pp::Instance(instance), m_handle(instance), m_img(this), m_factory(this) {
    m_img.m_view_width = 1;
    m_img.m_view_height = 1;
    ++g_live_instances;
}

VideoRenderInstance::~VideoRenderInstance() {
    PostMessage(pp::Var(kDropped));
    m_stopped = 1;
    if (--g_live_instances > 0) {
        PepperLogger::print_log_pepper_string_info(fmt::format(
            "VideoRenderInstance dropped, post 2903, instances left: {}", g_live_instances));
        return;
    }
    PepperLogger::print_log_pepper_string_info("VideoRenderInstance dropped, exit 0, post 2903");
    if (const auto* logger = vizuzaror_base::LogFacade::logger()) logger->flush();
    // Not every stream: the browser's thread that reads its script may hold standard input.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}

bool VideoRenderInstance::Init(std::uint32_t argc, const char* argn[], const char* argv[]) {
    std::string text = "init arg:\n";
    for (std::uint32_t at = 0; at < argc; ++at) {
        const char* name = argn[at] ? argn[at] : "";
        const char* value = argv[at] ? argv[at] : "";
        if (std::strcmp(name, "id") == 0) {
            m_id = value;
        } else if (std::strcmp(name, "micro_sec") == 0) {
            if (const auto number = leading_number(value))
                m_micro_sec = static_cast<std::uint32_t>(*number);
        } else if (std::strcmp(name, "pepper_arg") == 0) {
            m_pepper_arg = value;
        } else if (std::strcmp(name, "reader_info") == 0) {
            m_reader_info = value;
        }
        text += fmt::format("{}: {}\n", name, value);
    }
    const auto bytes = [](const std::string& s) {
        return reinterpret_cast<const std::uint8_t*>(s.data());
    };
    const std::int32_t registered = plugin_g_pepper_canvas_10_0_register_web_socket_logic(
        bytes(m_reader_info), m_reader_info.size(), bytes(m_pepper_arg), m_pepper_arg.size(),
        bytes(m_id), m_id.size());
    if (registered != 0) text += fmt::format("init with arg failed: {}\n", registered);
    PepperLogger::print_log_pepper_string_info(std::move(text));
    return true;
}

void VideoRenderInstance::DidChangeView(const pp::View& view) {
    view_changed(view.GetRect(), g_view_count++);
}

void VideoRenderInstance::DidChangeView(const pp::Rect& position, const pp::Rect&) {
    view_changed(position, g_rect_count++);
}

void VideoRenderInstance::view_changed(const pp::Rect& position, std::uint64_t count) {
    PepperLogger::print_log_pepper_string_trace(fmt::format("did change view, count: {}", count));
    const std::int64_t width = position.width();
    const std::int64_t height = position.height();
    if (width != m_img.m_view_width || height != m_img.m_view_height) {
        PepperLogger::print_log_pepper_string_info(
            fmt::format("view container changed: width: {}, height: {}, x: {}, y: {}, count: {}",
                        width, height, position.x(), position.y(), count + 1));
        m_img.m_view_width = width;
        m_img.m_view_height = height;
        m_img.m_realloc = 1;
        paint_flush_once();
    }
    if (m_loop_pending) {
        m_loop_pending = 0;
        paint_flush(PP_OK);
    }
}

void VideoRenderInstance::paint_flush(std::int32_t) {
    if (m_stopped) return;
    if (m_micro_sec >= 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_micro_sec / 1000));
    read_image_data_painting();
    m_graphics.Flush(m_factory.NewCallback(&VideoRenderInstance::paint_flush));
}

void VideoRenderInstance::empty_paint_flush(std::int32_t result) {
    PepperLogger::print_log_pepper_string_info(fmt::format("once empty_paint_flush: {}", result));
}

std::int32_t VideoRenderInstance::paint_flush_once() {
    read_image_data_painting();
    return m_graphics.Flush(m_factory.NewCallback(&VideoRenderInstance::empty_paint_flush));
}

std::int32_t VideoRenderInstance::read_image_data_painting() {
    bool first_frame = false;
    m_img.read_data_from_memory_or_empty(&first_frame);
    m_graphics.PaintImageData(m_img.m_image, pp::Point(m_img.m_origin_x, m_img.m_origin_y));
    if (m_img.m_no_paint_yet) {
        m_img.m_no_paint_yet = 0;
        PostMessage(pp::Var(kFirstPaint));
    }
    if (first_frame) PostMessage(pp::Var(kFirstFrame));
    return 0;
}

void VideoRenderInstance::copy_frame(const std::uint8_t* data, std::uint64_t width,
                                     std::uint64_t height, std::uint64_t rotation, bool is_rgba) {
    const std::int32_t w = clamped_side(width);
    const std::int32_t h = clamped_side(height);
    if (rotation != m_img.m_rotation) {
        PostMessage(pp::Var(static_cast<std::int32_t>(rotation)));
        PepperLogger::print_log_pepper_string_trace(fmt::format(
            "rotation change, id: {}, src: {}, current: {}", m_id, m_img.m_rotation, rotation));
        m_img.m_rotation = rotation;
    }
    const PP_ImageDataFormat format = get_video_pepper_format(is_rgba);
    // A new pixel order needs an image of that order, or the colours would show swapped.
    const bool new_format = !m_img.m_image.is_null() && m_img.m_image.format() != format;
    if (w != m_img.m_image.size().width() || h != m_img.m_image.size().height() ||
        m_img.m_realloc || new_format)
        allocate_image(w, h, format);
    auto* pixels = static_cast<std::uint8_t*>(m_img.m_image.data());
    if (!pixels || m_img.m_image.size().width() != w || m_img.m_image.size().height() != h) return;
    // Rows go at the image's stride, which may be wider than the frame's rows.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    const auto stride = static_cast<std::size_t>(m_img.m_image.stride());
    if (stride == row) {
        std::memcpy(pixels, data, row * static_cast<std::size_t>(h));
        return;
    }
    for (std::int32_t y = 0; y < h; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(y) * stride,
                    data + static_cast<std::size_t>(y) * row, row);
}

void VideoRenderInstance::allocate_image(std::int32_t width, std::int32_t height,
                                         PP_ImageDataFormat format) {
    m_img.m_realloc = 0;
    PepperLogger::print_log_pepper_string_trace(fmt::format(
        "alloc new img width: {}, height: {}, src width: {}, src height: {}", width, height,
        std::max(m_img.m_image.size().width(), 0), std::max(m_img.m_image.size().height(), 0)));
    m_img.m_image = pp::ImageData(m_handle, format, pp::Size(width, height), false);
    const double view_w = static_cast<double>(m_img.m_view_width);
    const double view_h = static_cast<double>(m_img.m_view_height);
    const double image_w = m_img.m_image.size().width();
    const double image_h = m_img.m_image.size().height();
    const double scale = std::min(std::max(view_w, 1.0) / std::max(image_w, 1.0),
                                  std::max(view_h, 1.0) / std::max(image_h, 1.0));
    const double w = width, h = height;
    m_img.m_origin_y = view_h > scale * h ? origin_of((view_h / scale - h) * 0.5) : 0;
    m_img.m_origin_x = view_w > scale * w ? origin_of((view_w / scale - w) * 0.5) : 0;
    PepperLogger::print_log_pepper_string_trace(
        fmt::format("scale changed: origin_x: {}, origin_y: {}, scale: {}", m_img.m_origin_x,
                    m_img.m_origin_y, scale));
    m_graphics = pp::Graphics2D(m_handle,
                                pp::Size(context_side(std::int64_t{width} + m_img.m_origin_x + 1),
                                         context_side(std::int64_t{height} + m_img.m_origin_y + 1)),
                                false);
    m_graphics.SetScale(static_cast<float>(scale));
    BindGraphics(m_graphics);
}

}  // namespace photo_video_render
