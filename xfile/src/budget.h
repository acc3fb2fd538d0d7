// What the reader may make of a file, in bytes of mesh data: a few times the
// file's own size (uncompressed). Meshes placed again and again, and materials
// named again and again, spend it; a file that would make more is refused, so
// that no file can take memory or time out of proportion to its size. The
// budget depends only on the size, so the parser holds references to it while
// it reads them, before their cost is spent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xfile::detail {

// For every byte of the file, this many bytes of mesh data, and a little more,
// so that small files may place a small mesh many times. A file as the writers
// make it takes less than one byte of mesh for each of its own.
inline constexpr size_t kBudgetPerByte = 4;
inline constexpr size_t kBudgetBase = size_t {2} << 20;

inline constexpr size_t budgetFor(size_t streamBytes)
{
    return streamBytes * kBudgetPerByte + kBudgetBase;
}

// What a reference in a frame or a material list costs the reader at the
// least: its node in the object tree (28 bytes), its placement (12) and the
// mesh data of a triangle (80), rounded up. A file with more references than
// the budget pays for at this price is refused while it is parsed: a reference
// is 3 bytes of text, and building the tree of all of them first would cost
// many times the file before the builder could refuse it.
inline constexpr size_t kReferenceBytes = 128;

inline constexpr size_t referenceLimit(size_t streamBytes)
{
    return budgetFor(streamBytes) / kReferenceBytes;
}

inline constexpr const char* kTooManyReferences = "objects used by reference too many times";

// What the object tree may take: as much again as the file, and a little more.
// The tree of an ordinary file is a small share of it (its objects are few,
// their values many); a file of little else than empty objects would make one
// of several times its size, and is refused while it is parsed, so that the
// file and its tree together stay within about twice the file.
inline constexpr size_t kTreeBase = size_t {40} << 20;

// Every kept mesh gets a part of its own when it is placed, whose record takes
// this much however small the mesh: charged with the tree, as the mesh is
// parsed, so that a file of many small meshes is refused before their records
// are made.
inline constexpr size_t kPartRecordBytes = 320;

// The indices of a triangle in the mesh.
inline constexpr size_t kTriangleBytes = 12;

inline constexpr const char* kTooMuchMesh =
    "the meshes would take more memory than the reader allows for a file of this size";

inline constexpr size_t treeLimit(size_t streamBytes)
{
    return streamBytes + kTreeBase;
}

class Budget {
public:
    explicit Budget(size_t bytes) : left_(bytes) { }
    // `byReference`: the spending is for an object that a reference names.
    void spend(size_t bytes, uint32_t where, bool byReference);
    size_t left() const { return left_; }

private:
    size_t left_;
};

}  // namespace xfile::detail
