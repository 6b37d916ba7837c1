// Upload and read-back of RGBA textures in the process's pixel order.

#include "texture_helpers.hpp"

#include <GLFW/glfw3.h>

#include "context_library_logic.hpp"

// Makes texture names, uploads pixels and reads them back with the GL context of the calling
// thread. Each call tests its pointer before the context, so null gets -105 even where no context
// is current. Upload and read-back take their pixel order from the same function, which lets a
// pattern come back byte for byte, and both leave texture 0 bound.
extern "C" bool plugin_g_window_pump_50_0_get_video_buffer_format_is_rgba();

namespace {

// Chooses the byte order in the caller's memory only; the texture itself is stored as RGBA either
// way.
GLenum pixel_format() {
    return plugin_g_window_pump_50_0_get_video_buffer_format_is_rgba() ? GL_RGBA : GL_BGRA;
}

// The flag has to be tested first: the && then keeps glfwGetCurrentContext from running on an
// uninitialised GLFW and raising an error.
bool context_current() {
    return ContextLibraryLogic::glfw_initialised() && glfwGetCurrentContext() != nullptr;
}

}  // namespace

std::int32_t TextureHelpers::generate_texture_id(std::uint32_t* out_texture_name) {
    if (!out_texture_name) return kNullPointer;
    if (!context_current()) return kNoCurrentContext;
    glGenTextures(1, out_texture_name);
    return 0;
}

std::int32_t TextureHelpers::image_to_texture(const std::uint8_t* pixels, std::size_t width,
                                              std::size_t height, std::uint32_t texture_name) {
    if (!pixels) return kNullPointer;
    if (!context_current()) return kNoCurrentContext;
    glBindTexture(GL_TEXTURE_2D, texture_name);
    // Reads width x height x 4 bytes, so 4 x 3 pixels take 48. Rows of four-byte pixels meet GL's
    // default alignment of 4 without padding.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, pixel_format(), GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return 0;
}

std::int32_t TextureHelpers::texture_to_image(std::uint32_t texture_name, std::uint8_t* pixels,
                                              std::size_t width, std::size_t height) {
    if (!pixels) return kNullPointer;
    if (!context_current()) return kNoCurrentContext;
    glBindTexture(GL_TEXTURE_2D, texture_name);
    GLint texture_width = 0;
    GLint texture_height = 0;
    // The real size is asked of GL because the caller only states the room it has. A texture 4
    // wide does not fit a destination 3 wide and gets -107, and one without an image reports 0 and
    // is refused too.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture_width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture_height);
    // The read writes the whole level: refuse a destination that cannot hold it.
    if (texture_width <= 0 || texture_height <= 0 ||
        static_cast<std::size_t>(texture_width) > width ||
        static_cast<std::size_t>(texture_height) > height) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return kDestinationTooSmall;
    }
    // Rows are packed at the texture's own width: a 2 x 2 texture read into room for 4 x 4 fills
    // the first 16 bytes.
    glGetTexImage(GL_TEXTURE_2D, 0, pixel_format(), GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return 0;
}
