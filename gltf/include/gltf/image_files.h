// Texture images: decoding what the viewer's image loader reads, encoding PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace keyframes::gltf {

struct Image {
    int width = 0;
    int height = 0;
    int components = 0;           // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels;  // rows from the top, width * height * components bytes
};

// Decodes a BMP, PNG, JPEG, TGA, ... file's bytes. Empty string on success.
std::string decodeImage(std::span<const std::byte> bytes, Image& out);

// The size of the image that decodeImage would make, from the file's header
// alone (nothing is decoded). Empty string on success.
std::string imageSize(std::span<const std::byte> bytes, int& width, int& height, int& components);

// The PNG file of the image; empty when the image cannot be encoded.
std::vector<std::byte> encodePng(const Image& image);

}  // namespace keyframes::gltf
