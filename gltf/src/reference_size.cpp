#include <gltf/reference_size.h>

#include <cstddef>

namespace keyframes::gltf {
namespace {

// The lowest and highest coordinate of our gull's positions (float, as its
// files hold them) over its 13 poses, along x, y and z. The library builds no
// model of its own, so the box is written here; the gull model's tests
// (tools/tests/gull_model_test.cpp) measure the model and hold it to these.
constexpr std::array<double, 3> kGullLow {-0x1.a6dc06p+5, -0x1.59e15p+6, -0x1.6d2d74p+5};
constexpr std::array<double, 3> kGullHigh {0x1.d70308p+5, 0x1.59e15p+6, 0x1.126814p+6};

ReferenceBox gullBox()
{
    ReferenceBox box {};
    for (std::size_t k = 0; k < 3; ++k) {
        box.centre[k] = (kGullLow[k] + kGullHigh[k]) / 2;
        box.extent[k] = kGullHigh[k] - kGullLow[k];
    }
    return box;
}

}  // namespace

const ReferenceBox& gullReferenceBox()
{
    static const ReferenceBox box = gullBox();
    return box;
}

}  // namespace keyframes::gltf
