// The device on Direct3D 8 itself: every state, transform, light and material
// goes to the IDirect3DDevice8 as it is; the scene bracket is tracked so that a
// draw outside a scene fails as it does on the other back-ends.
#pragma once

#include "platform/d3d8/com_ptr.h"
#include "platform/graphics.h"
#include "platform/renderer_checks.h"

#include <d3d8.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::d3d8 {

class D3d8Device final : public Device, public std::enable_shared_from_this<D3d8Device> {
public:
    D3d8Device(ComPtr<IDirect3DDevice8> device, const D3DPRESENT_PARAMETERS& parameters);

    void SetVertexShader(int32_t vertexFormat) override;
    void SetRenderState(int32_t state, int32_t value) override;
    void SetTextureStageState(int32_t stage, int32_t state, int32_t value) override;
    void SetTransform(int32_t transform, const Matrix4& matrix) override;
    void SetLight(int32_t index, const Light& light) override;
    void LightEnable(int32_t index, int16_t enable) override;
    void Clear(int32_t rectCount, int32_t flags, uint32_t color, float z, int32_t stencil) override;
    void BeginScene() override;
    void EndScene() override;
    void Present() override;
    void SetMaterial(const Material& material) override;
    void SetTexture(int32_t stage, const std::shared_ptr<Texture>& texture) override;

    // Throws Failure outside an open scene.
    void RequireScene(const char* operation) const { scene_.RequireOpen(operation); }
    IDirect3DDevice8* Native() const { return device_.Get(); }
    int32_t Width() const { return static_cast<int32_t>(parameters_.BackBufferWidth); }
    int32_t Height() const { return static_cast<int32_t>(parameters_.BackBufferHeight); }

    // Each Present calls this first, while the back buffer still holds the frame; empty: nothing.
    void CallBeforeEachPresent(std::function<void()> call) { beforePresent_ = std::move(call); }

private:
    // A device that lost the screen is reset once the screen can be had again.
    bool Restored();

    ComPtr<IDirect3DDevice8> device_;
    D3DPRESENT_PARAMETERS parameters_;
    SceneBracket scene_;
    std::function<void()> beforePresent_;
};

// The device behind a Device reference; throws Failure (naming operation) when it is not one.
D3d8Device& AsD3d8Device(Device& device, const char* operation);

}  // namespace platform::d3d8
