#include "d3d8_testing.h"

#include "platform/d3d8/com_ptr.h"
#include "platform/d3d8/d3d8_device.h"
#include "platform/d3d8/hresult.h"

#include <d3d8.h>

#include <cstddef>
#include <cstdint>

namespace platform::d3d8::testing {

namespace {

// One 16- or 32-bit back-buffer pixel as 8-bit red, green and blue.
void ToRgb(D3DFORMAT format, const uint8_t* pixel, uint8_t* rgb)
{
    auto widen = [](uint32_t value, int bits) {
        return static_cast<uint8_t>((value * 255u + ((1u << bits) - 1u) / 2u) / ((1u << bits) - 1u));
    };
    switch (format) {
    case D3DFMT_R5G6B5: {
        const uint32_t v = pixel[0] | (pixel[1] << 8);
        rgb[0] = widen((v >> 11) & 31u, 5);
        rgb[1] = widen((v >> 5) & 63u, 6);
        rgb[2] = widen(v & 31u, 5);
        break;
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        const uint32_t v = pixel[0] | (pixel[1] << 8);
        rgb[0] = widen((v >> 10) & 31u, 5);
        rgb[1] = widen((v >> 5) & 31u, 5);
        rgb[2] = widen(v & 31u, 5);
        break;
    }
    default:  // X8R8G8B8, A8R8G8B8: B, G, R, X in memory
        rgb[0] = pixel[2];
        rgb[1] = pixel[1];
        rgb[2] = pixel[0];
        break;
    }
}

// The back buffer as it is now; the device needs a lockable one.
Picture ReadBackBuffer(IDirect3DDevice8& device)
{
    ComPtr<IDirect3DSurface8> surface;
    Check(device.GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, surface.Receive()), "GetBackBuffer");
    D3DSURFACE_DESC description {};
    Check(surface->GetDesc(&description), "GetDesc");
    D3DLOCKED_RECT locked {};
    Check(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), "LockRect (the back buffer is not lockable)");
    Picture picture;
    picture.width = static_cast<int32_t>(description.Width);
    picture.height = static_cast<int32_t>(description.Height);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
    const std::size_t bytesPerPixel = (description.Format == D3DFMT_R5G6B5 || description.Format == D3DFMT_X1R5G5B5 ||
                                          description.Format == D3DFMT_A1R5G5B5)
        ? 2
        : 4;
    for (int32_t y = 0; y < picture.height; ++y) {
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (int32_t x = 0; x < picture.width; ++x)
            ToRgb(description.Format, row + static_cast<std::size_t>(x) * bytesPerPixel,
                picture.rgb.data() +
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                        static_cast<std::size_t>(x)) *
                        3);
    }
    surface->UnlockRect();
    return picture;
}

}  // namespace

PresentCapture::PresentCapture(Device& device) : last_(std::make_shared<std::optional<Picture>>())
{
    D3d8Device& ours = AsD3d8Device(device, "PresentCapture");
    // The device keeps the call, and with it the frame; the device itself is the call's owner.
    ours.CallBeforeEachPresent([&ours, last = last_] { *last = ReadBackBuffer(*ours.Native()); });
}

}  // namespace platform::d3d8::testing
