#include "shell/keyframe_file.h"

#include <cstring>

namespace shell {

namespace {

// A cursor over the bytes of a JSON text, enough to walk its top-level object.
class JsonCursor {
public:
    explicit JsonCursor(std::span<const std::byte> bytes) : bytes_(bytes) { }

    bool AtEnd() const { return at_ >= bytes_.size(); }
    char Peek() const { return AtEnd() ? '\0' : static_cast<char>(bytes_[at_]); }

    void SkipSpace()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++at_;
    }

    bool Take(char c)
    {
        SkipSpace();
        if (Peek() != c)
            return false;
        ++at_;
        return true;
    }

    // A string at the cursor, its simple escapes and \u escapes of ASCII undone; false when it is
    // none or is cut short. Other \u escapes stand as '?': no glTF key needs them.
    bool String(std::string& text)
    {
        text.clear();
        if (!Take('"'))
            return false;
        while (!AtEnd()) {
            const char c = Peek();
            ++at_;
            if (c == '"')
                return true;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (AtEnd())
                return false;
            const char escaped = Peek();
            ++at_;
            if (escaped != 'u') {
                text += escaped;
                continue;
            }
            unsigned code = 0;
            for (int digit = 0; digit < 4; ++digit, ++at_) {
                const char h = Peek();
                if (AtEnd() || std::strchr("0123456789abcdefABCDEF", h) == nullptr)
                    return false;
                code = code * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
            }
            text += code < 0x80 ? static_cast<char>(code) : '?';
        }
        return false;
    }

    // Past one value (a string, an object or array with all it holds, or a number or literal);
    // false when the text ends first.
    bool SkipValue()
    {
        SkipSpace();
        std::string ignored;
        if (Peek() == '"')
            return String(ignored);
        if (Peek() != '{' && Peek() != '[') {
            const std::size_t start = at_;
            while (!AtEnd() && std::strchr(",}] \t\r\n", Peek()) == nullptr)
                ++at_;
            return at_ > start && !AtEnd();
        }
        std::size_t depth = 0;
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '"') {
                if (!String(ignored))
                    return false;
                continue;
            }
            ++at_;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }

    void SkipByteOrderMark()
    {
        if (bytes_.size() >= 3 && bytes_[0] == std::byte {0xEF} && bytes_[1] == std::byte {0xBB} &&
            bytes_[2] == std::byte {0xBF})
            at_ = 3;
    }

private:
    std::span<const std::byte> bytes_;
    std::size_t at_ = 0;
};

bool StartsWith(std::span<const std::byte> bytes, const char* magic)
{
    const std::size_t length = std::strlen(magic);
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// A JSON object with "asset" among its own members: what every glTF file is.
bool IsGltfJson(std::span<const std::byte> bytes)
{
    JsonCursor json(bytes);
    json.SkipByteOrderMark();
    if (!json.Take('{'))
        return false;
    if (json.Take('}'))
        return false;
    for (std::string key;;) {
        if (!json.String(key) || !json.Take(':'))
            return false;
        if (key == "asset")
            return true;
        if (!json.SkipValue())
            return false;
        if (!json.Take(','))
            return false;
    }
}

}  // namespace

KeyFrameFileKind KindOfKeyFrameFile(std::span<const std::byte> bytes)
{
    if (StartsWith(bytes, "glTF") || IsGltfJson(bytes))
        return KeyFrameFileKind::Gltf;
    if (StartsWith(bytes, "xof "))
        return KeyFrameFileKind::XFile;
    return KeyFrameFileKind::Other;
}

std::string KindRefusal(KeyFrameFileKind kind)
{
    switch (kind) {
    case KeyFrameFileKind::Gltf:
        return {};
    case KeyFrameFileKind::XFile:
        return "a .x file, one key frame of a set: name the folder that holds the set";
    case KeyFrameFileKind::Other:
        break;
    }
    return "not a folder, nor a glTF file (.glb or .gltf)";
}

}  // namespace shell
