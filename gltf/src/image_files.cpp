#include <gltf/image_files.h>

#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <memory>

namespace keyframes::gltf {
namespace {

uint32_t bigEndian(const unsigned char* p)
{
    return (uint32_t {p[0]} << 24) | (uint32_t {p[1]} << 16) | (uint32_t {p[2]} << 8) | p[3];
}

// Whether a PNG file's pixel data (its IDAT chunks, inflated) stays within
// what its header's width, height and pixel format can hold. stb_image grows
// its buffer for all of it, up to 4 GiB: a tiny file that says 1 x 1 could
// inflate a thousandfold. This inflates it once, into a small buffer that it
// throws away, and stops as soon as it passes the size. Not a PNG, or a PNG
// that stb_image will refuse anyway: nothing to say.
std::string checkPngInflation(std::span<const std::byte> bytes)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || std::memcmp(data, kSignature, 8) != 0)
        return {};
    uint64_t limit = 0, width = 0, height = 0;
    bool iphone = false, started = false, ended = false;
    z_stream inflater {};
    std::unique_ptr<z_stream, int (*)(z_stream*)> closer(nullptr, inflateEnd);
    unsigned char out[1 << 16];
    for (size_t at = 8; at + 12 <= bytes.size() && !ended;) {
        const uint32_t length = bigEndian(data + at);
        const unsigned char* type = data + at + 4;
        if (length > bytes.size() - at - 12)
            return {};
        const unsigned char* body = data + at + 8;
        at += 12 + static_cast<size_t>(length);
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            width = bigEndian(body);
            height = bigEndian(body + 4);
            const uint64_t depth = body[8];
            static const uint64_t kChannels[7] = {1, 4, 3, 1, 2, 4, 4};
            const uint64_t channels = body[9] < 7 ? kChannels[body[9]] : 4;
            // As stb_image sizes it (bytes per row of each channel, a filter byte a row), and room
            // for the seven passes of an interlaced image.
            const uint64_t expected = (width * depth + 7) / 8 * channels * height + height;
            limit = expected + expected / 8 + 8 * (height + 8) + 4096;
        } else if (std::memcmp(type, "CgBI", 4) == 0) {
            iphone = true;  // Apple's PNG: raw deflate, no zlib header
        } else if (std::memcmp(type, "IDAT", 4) == 0 && limit > 0) {
            if (!started) {
                if (inflateInit2(&inflater, iphone ? -MAX_WBITS : MAX_WBITS) != Z_OK)
                    return {};
                closer.reset(&inflater);
                started = true;
            }
            inflater.next_in = const_cast<Bytef*>(body);
            inflater.avail_in = length;
            while (inflater.avail_in > 0 && !ended) {
                inflater.next_out = out;
                inflater.avail_out = sizeof out;
                const int result = inflate(&inflater, Z_NO_FLUSH);
                if (inflater.total_out > limit)
                    return "the image's pixel data inflates to more than its " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels hold";
                if (result == Z_STREAM_END)
                    ended = true;
                else if (result != Z_OK)
                    return {};
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
    }
    return {};
}

}  // namespace

std::string decodeImage(std::span<const std::byte> bytes, Image& out)
{
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return "the image file is too large";
    if (std::string problem = checkPngInflation(bytes); !problem.empty())
        return problem;
    int width = 0, height = 0, components = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
            &height, &components, 0),
        stbi_image_free);
    if (!pixels)
        return std::string("the image does not decode: ") + stbi_failure_reason();
    out.width = width;
    out.height = height;
    out.components = components;
    out.pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * components);
    return {};
}

std::string imageSize(std::span<const std::byte> bytes, int& width, int& height, int& components)
{
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return "the image file is too large";
    width = height = components = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
            &height, &components))
        return std::string("the image does not decode: ") + stbi_failure_reason();
    if (width <= 0 || height <= 0)
        return "the image has no pixels";
    return {};
}

std::vector<std::byte> encodePng(const Image& image)
{
    if (image.width <= 0 || image.height <= 0 || image.components < 1 || image.components > 4 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * image.components)
        return {};
    std::vector<std::byte> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::byte>*>(context);
        const auto* bytes = static_cast<const std::byte*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, image.width, image.height, image.components, image.pixels.data(),
            image.width * image.components) == 0)
        return {};
    return png;
}

}  // namespace keyframes::gltf
