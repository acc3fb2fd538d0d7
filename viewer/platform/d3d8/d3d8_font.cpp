#include "platform/d3d8/d3d8_font.h"

#include "platform/d3d8/hresult.h"
#include "platform/win32/logfont.h"

#include <bit>
#include <cstring>

namespace platform::d3d8 {

namespace {

constexpr std::size_t kKeptLines = 16;

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Every state that drawing the text sets, recorded once so that it can be
// captured before and put back after each line.
void SetTextStates(IDirect3DDevice8& device, IDirect3DBaseTexture8* texture)
{
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.SetRenderState(D3DRS_LIGHTING, FALSE);
    device.SetRenderState(D3DRS_FOGENABLE, FALSE);
    device.SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device.SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device.SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    device.SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device.SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device.SetTexture(0, texture);
    device.SetVertexShader(kScreenVertexFormat);
}

int32_t TextureSide(int32_t pixels, bool powersOfTwo)
{
    return powersOfTwo ? static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(pixels))) : pixels;
}

}  // namespace

D3d8Font::D3d8Font(std::shared_ptr<D3d8Device> device, const FontHandle& handle) : device_(std::move(device))
{
    const LOGFONTA logFont = win32::LogFontOf(handle);
    font_.reset(CreateFontIndirectA(&logFont));
    if (!font_)
        throw Failure("CreateFont: GDI cannot make the font \"" + handle.face + "\"");
    context_.reset(CreateCompatibleDC(nullptr));
    if (!context_)
        throw Failure("CreateFont: GDI cannot make a drawing context");
    IDirect3DDevice8& native = *device_->Native();
    Check(native.BeginStateBlock(), "CreateFont: BeginStateBlock");
    SetTextStates(native, nullptr);
    Check(native.EndStateBlock(&savedStates_), "CreateFont: EndStateBlock");
}

D3d8Font::~D3d8Font()
{
    device_->Native()->DeleteStateBlock(savedStates_);
}

std::string D3d8Font::ChosenFace() const
{
    Selection selected(context_.get(), font_.get());
    char face[LF_FACESIZE] {};
    const int length = GetTextFaceA(context_.get(), LF_FACESIZE, face);
    return std::string(face, length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
}

D3d8Font::Line D3d8Font::Render(std::string_view text, int32_t width, int32_t height)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapObject bitmap(CreateDIBSection(context_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr)
        throw Failure("DrawText: GDI cannot make a bitmap of " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels");
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::memset(bits, 0, pixels * 4);
    {
        Selection selectedBitmap(context_.get(), bitmap.get());
        Selection selectedFont(context_.get(), font_.get());
        SetTextColor(context_.get(), RGB(255, 255, 255));
        SetBkMode(context_.get(), TRANSPARENT);
        SetTextAlign(context_.get(), TA_TOP | TA_LEFT | TA_NOUPDATECP);
        TextOutA(context_.get(), 0, 0, text.data(), static_cast<int>(text.size()));
        GdiFlush();
    }

    D3DCAPS8 caps {};
    Check(device_->Native()->GetDeviceCaps(&caps), "DrawText: GetDeviceCaps");
    const bool powersOfTwo = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    Line line {
        std::string(text), width, height, nullptr, TextureSide(width, powersOfTwo), TextureSide(height, powersOfTwo)};
    line.texture = D3d8Texture::Blank(device_, line.textureWidth, line.textureHeight);
    D3DLOCKED_RECT locked {};
    Check(line.texture->Native()->LockRect(0, &locked, nullptr, 0), "DrawText: LockRect");
    const auto* source = static_cast<const uint8_t*>(bits);
    for (int32_t y = 0; y < line.textureHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int32_t x = 0; x < line.textureWidth; ++x) {
            // White text on black: any channel is the coverage; it becomes the alpha of white.
            const uint32_t coverage = (x < width && y < height)
                ? source[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                          4 +
                      1]
                : 0;
            row[x] = (coverage << 24) | 0x00FFFFFFu;
        }
    }
    line.texture->Native()->UnlockRect(0);
    return line;
}

const D3d8Font::Line& D3d8Font::LineFor(std::string_view text, int32_t width, int32_t height)
{
    for (auto kept = lines_.begin(); kept != lines_.end(); ++kept)
        if (kept->text == text && kept->width == width && kept->height == height) {
            lines_.splice(lines_.begin(), lines_, kept);
            return lines_.front();
        }
    lines_.push_front(Render(text, width, height));
    if (lines_.size() > kKeptLines)
        lines_.pop_back();
    return lines_.front();
}

int32_t D3d8Font::Width(std::string_view text)
{
    if (text.empty())
        return 0;
    Selection selected(context_.get(), font_.get());
    SIZE extent {};
    if (!GetTextExtentPoint32A(context_.get(), text.data(), static_cast<int>(text.size()), &extent))
        throw Failure("TextWidth: GDI cannot measure the text");
    // A TrueType glyph may reach past its advance (a negative C width); other fonts answer false.
    ABC last {};
    const auto lastCharacter = static_cast<unsigned char>(text.back());
    const int overhang =
        GetCharABCWidthsA(context_.get(), lastCharacter, lastCharacter, &last) && last.abcC < 0 ? -last.abcC : 0;
    return extent.cx + overhang;
}

void D3d8Font::Draw(uint32_t argb, std::string_view text, const TextRect& rect)
{
    device_->RequireScene("DrawText");
    const int64_t width = int64_t {rect.Right} - rect.Left;
    const int64_t height = int64_t {rect.Bottom} - rect.Top;
    // Nothing shows outside the back buffer: a rectangle larger than it is cut to its size.
    if (text.empty() || width <= 0 || height <= 0)
        return;
    const auto shownWidth = static_cast<int32_t>(std::min<int64_t>(width, device_->Width()));
    const auto shownHeight = static_cast<int32_t>(std::min<int64_t>(height, device_->Height()));
    const Line& line = LineFor(text, shownWidth, shownHeight);

    // Texel centres on pixel centres: Direct3D samples pixel (x, y) at x, y, a texel's centre lies at +0.5.
    const float left = static_cast<float>(rect.Left) - 0.5f;
    const float top = static_cast<float>(rect.Top) - 0.5f;
    const float right = left + static_cast<float>(shownWidth);
    const float bottom = top + static_cast<float>(shownHeight);
    const float u = static_cast<float>(shownWidth) / static_cast<float>(line.textureWidth);
    const float v = static_cast<float>(shownHeight) / static_cast<float>(line.textureHeight);
    const ScreenVertex quad[4] = {
        {left, top, 0, 1, argb, 0, 0},
        {right, top, 0, 1, argb, u, 0},
        {left, bottom, 0, 1, argb, 0, v},
        {right, bottom, 0, 1, argb, u, v},
    };
    IDirect3DDevice8& native = *device_->Native();
    Check(native.CaptureStateBlock(savedStates_), "DrawText: CaptureStateBlock");
    SetTextStates(native, line.texture->Native());
    const HRESULT drawn = native.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    native.ApplyStateBlock(savedStates_);
    Check(drawn, "DrawText: DrawPrimitiveUP");
}

}  // namespace platform::d3d8
