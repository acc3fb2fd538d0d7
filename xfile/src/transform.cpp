#include "transform.h"

#include <cmath>

namespace xfile::detail {

Transform Transform::fromRows(const std::array<float, 16>& rows)
{
    Transform t;
    bool identity = true;
    for (int i = 0; i < 16; ++i) {
        t.m[i] = rows[i];
        if (rows[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
            identity = false;
    }
    t.identity = identity;
    return t;
}

Transform Transform::then(const Transform& parent) const
{
    if (identity)
        return parent;
    if (parent.identity)
        return *this;
    Transform out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[r * 4 + k] * parent.m[k * 4 + c];
            out.m[r * 4 + c] = sum;
        }
    }
    out.identity = false;
    return out;
}

std::array<float, 3> Transform::point(const std::array<float, 3>& p) const
{
    if (identity)
        return p;
    std::array<float, 3> out {};
    for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<float>(p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c]);
    }
    return out;
}

std::array<float, 3> Transform::normal(const std::array<float, 3>& n) const
{
    if (identity)
        return n;
    // The cofactor matrix is det * inverse transpose; it also exists for a singular matrix.
    auto a = [this](int r, int c) { return m[r * 4 + c]; };
    double cof[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    const double det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    const double sign = det < 0 ? -1.0 : 1.0;
    double v[3];
    for (int c = 0; c < 3; ++c)
        v[c] = sign * (n[0] * cof[0][c] + n[1] * cof[1][c] + n[2] * cof[2][c]);
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 0};
    return {static_cast<float>(v[0] / length), static_cast<float>(v[1] / length), static_cast<float>(v[2] / length)};
}

uint32_t FrameTransforms::add(const std::array<float, 16>& rows, uint32_t parent)
{
    own_.push_back({rows, parent});
    return static_cast<uint32_t>(own_.size() - 1);
}

const Transform& FrameTransforms::at(uint32_t index)
{
    if (index == 0)
        return identity_;
    chain_.clear();
    for (uint32_t t = index; t != 0; t = own_[t].parent)
        chain_.push_back(t);
    // The outer frames that the last chain shares with this one stay composed.
    size_t shared = 0;
    while (shared < path_.size() && shared < chain_.size() && path_[shared].first == chain_[chain_.size() - 1 - shared])
        ++shared;
    path_.resize(shared);
    for (size_t k = shared; k < chain_.size(); ++k) {
        const uint32_t t = chain_[chain_.size() - 1 - k];
        const Transform& parent = k == 0 ? identity_ : path_[k - 1].second;
        path_.emplace_back(t, Transform::fromRows(own_[t].rows).then(parent));
    }
    return path_.back().second;
}

void FrameTransforms::release()
{
    std::vector<Own>().swap(own_);
    std::vector<std::pair<uint32_t, Transform>>().swap(path_);
}

}  // namespace xfile::detail
