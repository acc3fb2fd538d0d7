// Text from outside the program (file names, command-line arguments) made fit
// for a one-line message: a newline shows as \n, a tab as \t, a carriage
// return as \r, any other control byte as \xNN. A backslash stays as it is, so
// that Windows paths read as they are written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

inline std::string EscapedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// A file name in double quotes, escaped; a double quote inside shows as \".
inline std::string QuotedName(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"')
            out += "\\\"";
        else
            out += EscapedText(std::string_view(&c, 1));
    }
    return out + "\"";
}

}  // namespace platform
