// The image decoder, compiled once for the Windows build (stb_image is a single header).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WIDE 1
#include <stb_image.h>
