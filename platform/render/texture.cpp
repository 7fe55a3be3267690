/*
 * Reads a PNG's size from its first 24 bytes without decoding the image, and turns a texture field
 * into a shared Texture. The field codec takes null or a path and leaves loading to the engine's
 * RenderSystem. Failures are returned as errors naming the cause.
 */
#include "platform/render/texture.h"

#include <array>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr std::size_t kPngHeaderBytes = 8 + 4 + 4 + 4 + 4;

// Works whatever the host's byte order; widening before the shift keeps a high top byte out of an
// int's sign bit. Bytes 00 00 01 00 give 256.
std::uint32_t big_endian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

Result<ImageSize> read_png_size(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return make_error("cannot open " + file.string());
    }
    std::array<unsigned char, kPngHeaderBytes> header{};
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    // A file under 24 bytes fails the count first, so the zero filler is never compared. Offset 12
    // is past the signature and chunk length.
    if (in.gcount() != static_cast<std::streamsize>(header.size()) ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), header.begin()) ||
        big_endian(&header[12]) != big_endian(reinterpret_cast<const unsigned char*>("IHDR"))) {
        return make_error(file.string() + " is not a PNG image");
    }
    const std::uint32_t width = big_endian(&header[16]);
    const std::uint32_t height = big_endian(&header[20]);
    // Tested while still unsigned, so the casts to int below cannot lose anything: 65535 passes,
    // 65536 does not.
    if (width == 0 || height == 0 || width > 65535 || height > 65535) {
        return make_error(file.string() + " has an impossible size " + std::to_string(width) +
                          " x " + std::to_string(height));
    }
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

Status FieldCodec<std::shared_ptr<Texture>>::read(const FieldValue& v,
                                                  std::shared_ptr<Texture>& out,
                                                  LoadContext& context) {
    if (v.kind() == FieldValue::Kind::kNull) {
        out = nullptr;
        return {};
    }
    // From here on, each failure returns before `out` is assigned, leaving its earlier value.
    if (v.kind() != FieldValue::Kind::kString) {
        return make_error("expected the path of a texture file, found " + v.describe());
    }
    RenderSystem* render = context.engine().system<RenderSystem>();
    if (render == nullptr) {
        return make_error("textures need the render model: install_render(engine) was not called");
    }
    Result<std::shared_ptr<Texture>> texture = render->load_texture(v.as_string());
    if (!texture) {
        return make_error(texture.error());
    }
    out = std::move(texture).value();
    return {};
}

}  // namespace platform
