// The scene program's uniforms, packed from the device's states before each
// draw: the transforms, the material, the lights (in camera space), the
// global ambient colour and the texture of stage 0.
#pragma once

#include "platform/gl/device_states.h"
#include "platform/gl/gl_objects.h"

#include <cstdint>

namespace platform::gl {

class SceneUniforms {
public:
    // Looks up the program's uniform locations.
    explicit SceneUniforms(const Program& sceneProgram);

    // Into the program in use; width and height are the back buffer's.
    void Upload(const DeviceStates& states, const VertexStreams& streams, int32_t width, int32_t height) const;
    // Binds stage 0's texture (or none) to unit 0, with the stage's filters.
    void BindStageZeroTexture(const DeviceStates& states) const;

private:
    GLint worldView_, projection_, normalMatrix_, normalizeNormals_, lighting_, hasColor_;
    GLint materialDiffuse_, materialAmbient_, materialEmissive_, globalAmbient_;
    GLint lightCount_, lightType_, lightDiffuse_, lightAmbient_, lightPosition_, lightDirection_, lightAttenuation_,
        lightCone_;
    GLint textured_, texture_;
};

}  // namespace platform::gl
