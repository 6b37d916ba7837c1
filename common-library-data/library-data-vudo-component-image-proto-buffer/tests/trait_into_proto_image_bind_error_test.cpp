// Every image error kind converts to the generated protocol value of the same name and number;
// a number outside the declaration is refused.

#include "vudo_image_proto_buffer/trait_into_proto_image_bind_error.hpp"

#include <gtest/gtest.h>

namespace {

using vudo_image_buffer::BufferedImageError;
using vudo_image_buffer::BufferedImageErrorMethod;
using vudo_image_proto_buffer::ImageBindError;
using vudo_image_proto_buffer::TraitIntoProtoImageBindError;

TEST(IntoImageBindError, AllTenKinds) {
    const struct {
        BufferedImageError kind;
        std::int32_t number;
    } cases[] = {
        {BufferedImageError::OtherError, -10},     {BufferedImageError::SizeLimited, -11},
        {BufferedImageError::DecodeError, -12},    {BufferedImageError::StreamError, -13},
        {BufferedImageError::NetworkError, -14},   {BufferedImageError::SizeNotMatch, -15},
        {BufferedImageError::UnknownFormat, -16},  {BufferedImageError::EncodeError, -17},
        {BufferedImageError::ParameterError, -18}, {BufferedImageError::DiskStorageError, -19},
    };
    ASSERT_EQ(std::size(cases), BufferedImageErrorMethod::default_enum_vector().size());
    for (const auto& c : cases) {
        auto value = TraitIntoProtoImageBindError::into_image_bind_error(c.kind);
        ASSERT_TRUE(value) << value.error().detailed();
        EXPECT_EQ(static_cast<std::int32_t>(*value), c.number);
        EXPECT_EQ(vudo_google_proto::enum_name<ImageBindError>(c.number),
                  BufferedImageErrorMethod::name(c.kind));
    }
    const auto proto = vudo_google_proto::default_enum_vector<ImageBindError>();
    ASSERT_EQ(proto.size(), 10u);
    EXPECT_EQ(proto.front(), ImageBindError::OtherError);
    EXPECT_EQ(proto.back(), ImageBindError::DiskStorageError);
}

TEST(IntoImageBindError, UndeclaredKindIsRefused) {
    auto out =
        TraitIntoProtoImageBindError::into_image_bind_error(static_cast<BufferedImageError>(-7));
    ASSERT_FALSE(out);
    ASSERT_EQ(out.error().size(), 2u);
    EXPECT_NE(out.error().elements()[0]->debug_text(false).find(", image error not found: "),
              std::string::npos);
    EXPECT_TRUE(out.error().elements()[1]->debug_text(false).ends_with(
        ", Option<usize> value_unwrap_position is empty"));
}

}  // namespace
