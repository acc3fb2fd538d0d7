// tinygltf's implementation, compiled once for the Windows build from Debian's single header; its
// images are decoded and written by the build's own stb (stb.cpp).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
