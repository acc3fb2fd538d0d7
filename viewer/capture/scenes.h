// The fixed set of scenes that both back-ends draw, through the platform
// interfaces only: the viewer's own scene, lighting, texturing, culling, depth
// and text. Each scene sets every state it depends on and ends with Present,
// except the defaults that the viewer relies on (culling, the mip filter): the
// scenes that show them come first, before any scene changes those states.
#pragma once

#include "faults.h"
#include "manual_clock.h"
#include "shell/frm_main.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace capture {

struct SceneContext {
    shell::FrmMain& frm;  // set up by Initialise: device, utility object, font, key frames
    ManualClock& clock;
    std::filesystem::path work;  // where the scenes' meshes and textures are written
    Faults faults;               // none unless asked for
};

struct Scene {
    std::string name;
    std::string what;
    bool hasText;  // compared by OCR rather than pixel by pixel where the text is
    std::function<void(SceneContext&)> draw;
};

std::vector<Scene> AllScenes();

}  // namespace capture
