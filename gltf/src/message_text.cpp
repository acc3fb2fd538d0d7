#include <gltf/message_text.h>

#include <cstdio>

namespace keyframes::gltf {
namespace {

void append(std::string& out, char c, bool quoted)
{
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '"':
        out += quoted ? "\\\"" : "\"";
        return;
    default:
        break;
    }
    if (byte >= 0x20 && byte < 0x7f) {
        out += c;
        return;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
}

}  // namespace

std::string escapedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        append(out, c, false);
    return out;
}

std::string quotedText(std::string_view text, std::size_t limit)
{
    const std::string_view shown = text.substr(0, limit);
    std::string out = "\"";
    for (const char c : shown)
        append(out, c, true);
    out += '"';
    if (shown.size() < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace keyframes::gltf
