// What the command line can change about the viewer. The defaults are the
// viewer as designed: full screen, the key frames of the program's own folder.
#pragma once

#include <string>

namespace shell {

struct ViewerOptions {
    // The folder of the key frames, without a trailing separator; empty: the program's folder.
    std::string keyFrameFolder;
    // A 640 x 480 desktop window with a windowed device, in place of the full screen.
    bool windowed = false;
    // keyFrameFolder names a file, not a folder: a glTF file (.glb, .gltf, by its content),
    // whose set is imported in memory and read as the files of a folder of that name.
    bool keyFrameFile = false;
    // The key frames held by the graphics system and blended there (OpenGL 4.3
    // with doubles), once its blends have matched the library's bit for bit.
    bool gpuBlend = false;
};

}  // namespace shell
