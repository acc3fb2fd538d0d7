// Text from a stranger's file made fit for a message line: file names, URIs,
// names from the glTF file and the glTF reader's own messages. Printable
// ASCII stays as it is; a newline shows as \n, a tab as \t, a backslash as
// \\ and every other byte as \xNN, so that no file can add a line to a
// message or move or recolour a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace keyframes::gltf {

// The text escaped, without quotes (file names at the head of a message).
std::string escapedText(std::string_view text);

// The text escaped in double quotes (a double quote inside shows as \"), cut
// after `limit` bytes, the length then given: "abc"... (1234 bytes).
std::string quotedText(std::string_view text, std::size_t limit = 80);

}  // namespace keyframes::gltf
