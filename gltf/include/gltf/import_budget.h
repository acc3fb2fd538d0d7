// What a glTF import may cost, and the one error type of its steps.
//
// The import's time and memory follow its input: everything it holds or
// works through is charged to one budget of kBudgetPerInputByte bytes for
// each byte of input (the glTF file and every file that its URIs name) and
// kBudgetBase more, so that a small file may still carry a small mesh with a
// texture. A file whose import would pass the budget is refused, before the
// work is done, with a message that says so. The charges, in bytes:
// - the JSON: each value and member as the JSON library and tinygltf hold
//   them, and tinygltf's record for each element of its arrays (json_scan.h);
// - the buffers and the encoded images as tinygltf holds them;
// - every accessor read: 4 bytes for each component, as it is held;
// - every decoded image pixel: 4 bytes (width x height, known before decoding);
// - the poses, 13 of them made three times (their positions for the
//   bounding box, their positions again for the check of the steps between
//   them, the whole pose to hand on): for each vertex 12 bytes in each of the
//   first two passes and 24 in the third, for each morph target that moves it
//   12 bytes per attribute (position, normal) in each pass, 12 for each
//   triangle of each pose;
// - the merge of primitives: 8 bytes for each accessor that names a block.
// A file as exporters write it (a mesh, its targets, its animation) takes
// between 10 and 35 bytes per byte of its own, less with more targets; 64
// leaves room. What the import holds at one time is much less than what it is
// charged: its input, the accessors' floats and one pose (two poses' positions
// in the check between key frames).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace keyframes::gltf {

constexpr std::uint64_t kBudgetPerInputByte = 64;
constexpr std::uint64_t kBudgetBase = std::uint64_t {32} << 20;

// The largest glTF file that keyframe-gen reads, and the largest input in all
// (the file and what its URIs name).
constexpr std::uint64_t kMaxInputBytes = std::uint64_t {256} << 20;

// A failure of any step of the import: its message, without the file's name.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const std::string& message)
{
    throw ImportError(message);
}

class ImportBudget {
public:
    // `program` names who reads the file in the refusal ("keyframe-gen", "Velorin").
    explicit ImportBudget(std::string program = "keyframe-gen") : program_(std::move(program)) { }

    // Input bytes read: the file, a file that a URI names.
    void addInput(std::uint64_t bytes);
    // Charges `count` items of `each` bytes for `what` ("accessor 3", "the
    // 13 poses"); throws ImportError when the budget does not hold them.
    void spend(std::uint64_t count, std::uint64_t each, std::string_view what);
    void spend(std::uint64_t bytes, std::string_view what) { spend(bytes, 1, what); }

    std::uint64_t inputBytes() const { return input_; }
    std::uint64_t limit() const;
    std::uint64_t spent() const { return spent_; }
    const std::string& program() const { return program_; }

    // The refusal of `what`: that it would take more than the program allows for this input.
    std::string refusal(std::string_view what) const;

private:
    std::string program_;
    std::uint64_t input_ = 0;
    std::uint64_t spent_ = 0;
};

}  // namespace keyframes::gltf
