// A first look at a glTF file's JSON text (a .gltf file, or a GLB's JSON
// chunk) before the JSON library parses it, in one pass that holds nothing
// in proportion to the text:
// - that it is JSON (RFC 8259, as strictly as the library reads it) whose top
//   level is an object with an "asset" of version 2.x;
// - that it nests no deeper than kMaxJsonDepth levels of [ and { (the
//   library and tinygltf descend recursively: 20,000 levels overflow the stack);
// - that no integer lies beyond the range of a 32-bit int, where tinygltf
//   reads indices and counts (it would cut 2^32 down to 0, not refuse it);
// - what the parse will build: JSON values and members, and tinygltf's
//   records for the elements of its arrays (a material of 3 bytes, "{},",
//   becomes 2 KiB), for the import's budget;
// - where the values of "extras" and "extensions" members are: keyframe-gen
//   uses none of them, and tinygltf copies each into a tree of its own
//   (150 bytes for each number), so they are blanked out before it parses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace keyframes::gltf {

constexpr std::size_t kMaxJsonDepth = 256;

struct JsonScan {
    std::uint64_t values = 0;      // JSON values of every kind, outside blanked ones
    std::uint64_t members = 0;     // object members, outside blanked values
    std::uint64_t modelBytes = 0;  // tinygltf's records for array elements (twice their size: vectors grow)
    std::size_t buffers = 0;       // elements of the top-level "buffers"
    std::size_t buffersWithoutUri = 0;
    std::string version;                                      // asset.version as written
    std::vector<std::pair<std::size_t, std::size_t>> unused;  // [begin, end) of extras and extensions values
};

// Empty string when the text may go to the JSON library, else what is wrong
// ("not a glTF 2.0 file: ...", "its JSON nests deeper than 256 levels ...",
// "accessors[0].count is 1099511627776, ..."). Byte offsets count from the
// start of `text`.
std::string scanJson(std::string_view text, JsonScan& out);

// The text with every unused value of `scan` replaced by {} and spaces: the
// same length, the same JSON but for those values.
void blankUnused(std::string& text, const JsonScan& scan);

}  // namespace keyframes::gltf
