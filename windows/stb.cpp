// stb_image and stb_image_write, compiled once for the Windows build (each is a single header):
// the texture decode (viewer/platform) and the glTF import and its tinygltf use them.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WIDE 1
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
