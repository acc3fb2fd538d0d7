# Cross build for WebAssembly with Debian's emscripten (3.1.6): its own
# toolchain file, which sets emcc, em++ and emar and node as the emulator.
# The environment of the build (EM_CACHE, NODE_PATH) comes from the native
# tree's ExternalProject (blend/CMakeLists.txt).
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
find_file(MORVANE_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
  PATHS /usr/share/emscripten/cmake/Modules/Platform $ENV{EMSCRIPTEN}/cmake/Modules/Platform
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT MORVANE_EMSCRIPTEN_TOOLCHAIN)
  message(FATAL_ERROR "emscripten's Emscripten.cmake not found (Debian: the package emscripten)")
endif()
include(${MORVANE_EMSCRIPTEN_TOOLCHAIN})
