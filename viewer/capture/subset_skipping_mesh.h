// A mesh that draws every subset of another but one: the viewer's model with
// a part left out, for the comparison's fault tests.
#pragma once

#include "platform/graphics.h"

#include <memory>

namespace capture {

class SubsetSkippingMesh final : public platform::Mesh {
public:
    SubsetSkippingMesh(std::shared_ptr<platform::Mesh> mesh, int32_t skipped)
        : mesh_(std::move(mesh)), skipped_(skipped)
    {
    }

    int32_t GetNumVertices() noexcept override { return mesh_->GetNumVertices(); }
    int32_t GetNumBytesPerVertex() noexcept override { return mesh_->GetNumBytesPerVertex(); }
    void DrawSubset(int32_t subset) override
    {
        if (subset != skipped_)
            mesh_->DrawSubset(subset);
    }
    int32_t ReadVertexData(int32_t offset, int32_t size, int32_t flags, void* destination) noexcept override
    {
        return mesh_->ReadVertexData(offset, size, flags, destination);
    }
    int32_t WriteVertexData(int32_t offset, int32_t size, int32_t flags, const void* source) noexcept override
    {
        return mesh_->WriteVertexData(offset, size, flags, source);
    }

private:
    std::shared_ptr<platform::Mesh> mesh_;
    int32_t skipped_;
};

}  // namespace capture
