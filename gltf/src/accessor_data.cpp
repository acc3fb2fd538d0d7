#include "accessor_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace keyframes::gltf {
namespace {

size_t componentSize(int componentType)
{
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

int componentsOf(int type)
{
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

// One component as a number: floats as they are, integers by value or, when
// normalised, by glTF's conversion.
double component(const unsigned char* p, int componentType, bool normalized)
{
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto c = static_cast<int8_t>(*p);
        return normalized ? std::max(c / 127.0, -1.0) : c;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? *p / 255.0 : *p;
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t c;
        std::memcpy(&c, p, 2);
        return normalized ? std::max(c / 32767.0, -1.0) : c;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t c;
        std::memcpy(&c, p, 2);
        return normalized ? c / 65535.0 : c;
    }
    default: {
        uint32_t c;
        std::memcpy(&c, p, 4);
        return c;
    }
    }
}

struct Bytes {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// The bytes of buffer view `view` from `offset` on.
std::string viewBytesFrom(const tinygltf::Model& model, int view, size_t offset, Bytes& out)
{
    if (view < 0 || static_cast<size_t>(view) >= model.bufferViews.size())
        return "refers to buffer view " + std::to_string(view) + ", which does not exist";
    const tinygltf::BufferView& bv = model.bufferViews[static_cast<size_t>(view)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= model.buffers.size())
        return "buffer view " + std::to_string(view) + " refers to buffer " + std::to_string(bv.buffer) +
            ", which does not exist";
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<size_t>(bv.buffer)].data;
    if (bv.byteOffset > buffer.size() || bv.byteLength > buffer.size() - bv.byteOffset)
        return "buffer view " + std::to_string(view) + " (bytes " + std::to_string(bv.byteOffset) + " + " +
            std::to_string(bv.byteLength) + ") runs past the end of buffer " + std::to_string(bv.buffer) + " (" +
            std::to_string(buffer.size()) + " bytes)";
    if (offset > bv.byteLength)
        return "starts at byte " + std::to_string(offset) + ", past the end of buffer view " + std::to_string(view) +
            " (" + std::to_string(bv.byteLength) + " bytes)";
    out = {buffer.data() + bv.byteOffset + offset, bv.byteLength - offset};
    return {};
}

// Whether `count` elements of `elementSize` bytes, `stride` apart, fit in `bytes`.
bool fits(size_t count, size_t stride, size_t elementSize, size_t bytes)
{
    if (count == 0)
        return true;
    if (elementSize > bytes)
        return false;
    return (count - 1) <= (bytes - elementSize) / stride;
}

// Every element of the accessor, `width` components each, as T.
template <typename T>
std::string readElements(const tinygltf::Model& model, const tinygltf::Accessor& accessor, int width,
    size_t bufferBytes, ImportBudget& budget, const std::string& label, std::vector<T>& out)
{
    const size_t csize = componentSize(accessor.componentType);
    if (csize == 0)
        return "has component type " + std::to_string(accessor.componentType) + ", which glTF does not define";
    const size_t elementSize = csize * static_cast<size_t>(width);
    if (accessor.count == 0)
        return "has no elements";
    if (accessor.bufferView < 0 && accessor.count > bufferBytes + 1024)
        return "holds " + std::to_string(accessor.count) + " elements with no data behind them";
    const size_t w = static_cast<size_t>(width);
    budget.spend(accessor.count, w * sizeof(T), label);

    if (accessor.bufferView >= 0) {
        Bytes bytes;
        if (std::string problem = viewBytesFrom(model, accessor.bufferView, accessor.byteOffset, bytes);
            !problem.empty())
            return problem;
        const size_t declared = model.bufferViews[static_cast<size_t>(accessor.bufferView)].byteStride;
        const size_t stride = declared == 0 ? elementSize : declared;
        if (stride < elementSize)
            return "has elements of " + std::to_string(elementSize) + " bytes but a stride of " +
                std::to_string(stride);
        if (!fits(accessor.count, stride, elementSize, bytes.size))
            return "has " + std::to_string(accessor.count) + " elements, more than buffer view " +
                std::to_string(accessor.bufferView) + " holds from byte " + std::to_string(accessor.byteOffset);
        out.resize(accessor.count * w);
        for (size_t e = 0; e < accessor.count; ++e)
            for (size_t c = 0; c < w; ++c)
                out[e * w + c] = static_cast<T>(
                    component(bytes.data + e * stride + c * csize, accessor.componentType, accessor.normalized));
    } else {
        out.assign(accessor.count * w, T {0});
    }

    if (!accessor.sparse.isSparse)
        return {};
    const auto& sparse = accessor.sparse;
    if (sparse.count <= 0 || static_cast<size_t>(sparse.count) > accessor.count)
        return "has a sparse count of " + std::to_string(sparse.count) + " for " + std::to_string(accessor.count) +
            " elements";
    const size_t count = static_cast<size_t>(sparse.count);
    const size_t indexSize = componentSize(sparse.indices.componentType);
    if (indexSize == 0 || sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
        sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT ||
        sparse.indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
        return "has sparse indices of component type " + std::to_string(sparse.indices.componentType);
    Bytes indices, values;
    if (sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0)
        return "has a negative sparse byte offset";
    if (std::string problem =
            viewBytesFrom(model, sparse.indices.bufferView, static_cast<size_t>(sparse.indices.byteOffset), indices);
        !problem.empty())
        return "sparse indices: " + problem;
    if (std::string problem =
            viewBytesFrom(model, sparse.values.bufferView, static_cast<size_t>(sparse.values.byteOffset), values);
        !problem.empty())
        return "sparse values: " + problem;
    if (!fits(count, indexSize, indexSize, indices.size) || !fits(count, elementSize, elementSize, values.size))
        return "has more sparse elements than its sparse buffer views hold";
    double previous = -1;
    for (size_t i = 0; i < count; ++i) {
        const double index = component(indices.data + i * indexSize, sparse.indices.componentType, false);
        if (index <= previous || index >= static_cast<double>(accessor.count))
            return "has sparse index " + std::to_string(static_cast<uint64_t>(index)) + ", out of order or past its " +
                std::to_string(accessor.count) + " elements";
        previous = index;
        const size_t e = static_cast<size_t>(index);
        for (size_t c = 0; c < w; ++c)
            out[e * w + c] = static_cast<T>(
                component(values.data + i * elementSize + c * csize, accessor.componentType, accessor.normalized));
    }
    return {};
}

const char* typeName(int components)
{
    switch (components) {
    case 1:
        return "SCALAR";
    case 2:
        return "VEC2";
    case 3:
        return "VEC3";
    default:
        return "VEC4";
    }
}

std::string prefixed(int index, const std::string& problem)
{
    return problem.empty() ? problem : "accessor " + std::to_string(index) + " " + problem;
}

}  // namespace

AccessorReader::AccessorReader(const tinygltf::Model& model, ImportBudget& budget) : model_(model), budget_(budget)
{
    for (const auto& buffer : model.buffers)
        bufferBytes_ += buffer.data.size();
}

std::string AccessorReader::viewBytes(int view, std::span<const unsigned char>& out) const
{
    Bytes bytes;
    if (std::string problem = viewBytesFrom(model_, view, 0, bytes); !problem.empty())
        return problem;
    out = {bytes.data, bytes.size};
    return {};
}

std::string AccessorReader::floats(int index, int width, bool allowNormalized, std::vector<float>& out)
{
    if (index < 0 || static_cast<size_t>(index) >= model_.accessors.size())
        return "accessor " + std::to_string(index) + " does not exist";
    const tinygltf::Accessor& accessor = model_.accessors[static_cast<size_t>(index)];
    if (componentsOf(accessor.type) != width)
        return prefixed(index, std::string("is not of type ") + typeName(width));
    const bool isFloat = accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    if (!isFloat &&
        !(allowNormalized && accessor.normalized && accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
        return prefixed(
            index, allowNormalized ? "holds neither floats nor normalised integers" : "does not hold floats");
    if (std::string problem =
            readElements(model_, accessor, width, bufferBytes_, budget_, "accessor " + std::to_string(index), out);
        !problem.empty()) {
        out.clear();
        return prefixed(index, problem);
    }
    for (size_t i = 0; i < out.size(); ++i) {
        if (!std::isfinite(out[i])) {
            out.clear();
            return prefixed(index, "holds a value that is not a finite number at element " + std::to_string(i / width));
        }
    }
    return {};
}

std::string AccessorReader::indices(int index, std::vector<uint32_t>& out)
{
    if (index < 0 || static_cast<size_t>(index) >= model_.accessors.size())
        return "accessor " + std::to_string(index) + " does not exist";
    const tinygltf::Accessor& accessor = model_.accessors[static_cast<size_t>(index)];
    if (accessor.type != TINYGLTF_TYPE_SCALAR)
        return prefixed(index, "holds vertex indices but is not of type SCALAR");
    if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        accessor.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        return prefixed(index, "holds vertex indices that are not unsigned integers");
    if (accessor.normalized)
        return prefixed(index, "holds vertex indices but is normalised");
    if (std::string problem =
            readElements(model_, accessor, 1, bufferBytes_, budget_, "accessor " + std::to_string(index), out);
        !problem.empty()) {
        out.clear();
        return prefixed(index, problem);
    }
    return {};
}

}  // namespace keyframes::gltf
