#include "platform/gl/scene_uniforms.h"

#include "platform/d3dmath.h"
#include "platform/gl/argb_color.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/normal_matrix.h"
#include "platform/gl/shader_program.h"

#include <array>
#include <cmath>

namespace platform::gl {

namespace {

Vector3 TransformDirection(const Vector3& v, const Matrix4& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
        v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Vector3 TransformPoint(const Vector3& v, const Matrix4& m)
{
    const Vector3 direction = TransformDirection(v, m);
    return {direction.x + m.m[3][0], direction.y + m.m[3][1], direction.z + m.m[3][2]};
}

GLint FilterOf(int32_t filter, int32_t mipFilter, bool minifying)
{
    const bool linear = filter >= kTextureFilterLinear;  // linear, anisotropic and the cubic filters
    if (!minifying || mipFilter <= kTextureFilterNone)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mipFilter == kTextureFilterPoint)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

}  // namespace

SceneUniforms::SceneUniforms(const Program& p)
    : worldView_(Uniform(p, "uWorldView")),
      projection_(Uniform(p, "uProjection")),
      normalMatrix_(Uniform(p, "uNormalMatrix")),
      normalizeNormals_(Uniform(p, "uNormalizeNormals")),
      lighting_(Uniform(p, "uLighting")),
      hasColor_(Uniform(p, "uHasColor")),
      materialDiffuse_(Uniform(p, "uMaterialDiffuse")),
      materialAmbient_(Uniform(p, "uMaterialAmbient")),
      materialEmissive_(Uniform(p, "uMaterialEmissive")),
      globalAmbient_(Uniform(p, "uGlobalAmbient")),
      lightCount_(Uniform(p, "uLightCount")),
      lightType_(Uniform(p, "uLightType")),
      lightDiffuse_(Uniform(p, "uLightDiffuse")),
      lightAmbient_(Uniform(p, "uLightAmbient")),
      lightPosition_(Uniform(p, "uLightPosition")),
      lightDirection_(Uniform(p, "uLightDirection")),
      lightAttenuation_(Uniform(p, "uLightAttenuation")),
      lightCone_(Uniform(p, "uLightCone")),
      textured_(Uniform(p, "uTextured")),
      texture_(Uniform(p, "uTexture"))
{
}

void SceneUniforms::Upload(
    const DeviceStates& states, const VertexStreams& streams, int32_t width, int32_t height) const
{
    Matrix4 worldView;
    MatrixMultiply(worldView, states.world, states.view);
    // Row-major rows of a row-vector matrix read by GLSL as columns: the transpose, as wanted.
    glUniformMatrix4fv(worldView_, 1, GL_FALSE, &worldView.m[0][0]);
    // Direct3D 8 samples pixel (x, y) at x, y, OpenGL at x + 0.5, y + 0.5: the
    // picture moves half a pixel right and down (+w/width in x, -w/height in
    // OpenGL's upward y, folded into the projection), so both sample the scene
    // at the same places.
    Matrix4 projection = states.projection;
    for (auto& row : projection.m) {
        row[0] += row[3] / static_cast<float>(width);
        row[1] -= row[3] / static_cast<float>(height);
    }
    glUniformMatrix4fv(projection_, 1, GL_FALSE, &projection.m[0][0]);
    const std::array<float, 9> normalMatrix = NormalMatrixRows(worldView);
    glUniformMatrix3fv(normalMatrix_, 1, GL_TRUE, normalMatrix.data());
    glUniform1i(normalizeNormals_, states.normalizeNormals != 0);
    glUniform1i(lighting_, states.lighting != 0);
    glUniform1i(hasColor_, streams.color);
    glUniform4fv(materialDiffuse_, 1, &states.material.Diffuse.r);
    glUniform4fv(materialAmbient_, 1, &states.material.Ambient.r);
    glUniform4fv(materialEmissive_, 1, &states.material.Emissive.r);
    const ColorFloats ambient = FromArgb(states.ambient);
    glUniform4f(globalAmbient_, ambient.r, ambient.g, ambient.b, ambient.a);

    std::array<GLint, kMaxActiveLights> types {};
    std::array<ColorValue, kMaxActiveLights> diffuse {}, lightAmbient {};
    std::array<Vector3, kMaxActiveLights> positions {}, directions {}, cones {};
    std::array<std::array<float, 4>, kMaxActiveLights> attenuations {};
    int count = 0;
    for (const auto& [index, slot] : states.lights) {
        if (!slot.enabled || count == kMaxActiveLights)
            continue;
        const Light& light = slot.light;
        const auto i = static_cast<std::size_t>(count++);
        types[i] = light.Type;
        diffuse[i] = light.Diffuse;
        lightAmbient[i] = light.Ambient;
        positions[i] = TransformPoint(light.Position, states.view);
        Vec3Normalize(directions[i], TransformDirection(light.Direction, states.view));
        attenuations[i] = {light.Attenuation0, light.Attenuation1, light.Attenuation2, light.Range};
        cones[i] = {std::cos(light.Theta / 2), std::cos(light.Phi / 2), light.Falloff};
    }
    glUniform1i(lightCount_, count);
    glUniform1iv(lightType_, kMaxActiveLights, types.data());
    glUniform4fv(lightDiffuse_, kMaxActiveLights, &diffuse[0].r);
    glUniform4fv(lightAmbient_, kMaxActiveLights, &lightAmbient[0].r);
    glUniform3fv(lightPosition_, kMaxActiveLights, &positions[0].x);
    glUniform3fv(lightDirection_, kMaxActiveLights, &directions[0].x);
    glUniform4fv(lightAttenuation_, kMaxActiveLights, attenuations[0].data());
    glUniform3fv(lightCone_, kMaxActiveLights, &cones[0].x);
}

void SceneUniforms::BindStageZeroTexture(const DeviceStates& states) const
{
    const std::shared_ptr<GlTexture>& texture = states.textures[0];
    glUniform1i(textured_, texture != nullptr);
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    if (!texture) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    const StageStates& stage = states.stages[0];
    glBindTexture(GL_TEXTURE_2D, texture->Name());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(stage.magFilter, kTextureFilterNone, false));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(stage.minFilter, stage.mipFilter, true));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace platform::gl
