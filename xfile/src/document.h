// The object tree of a .x file as far as the mesh reader uses it, the same for
// both encodings. It holds no values: a node says where its values lie in the
// stream, and ValueCursor reads them from there when they are wanted. Objects
// of the types the reader does not use are checked and skipped; only their
// names are kept, since a reference may name them. The records are small and
// live in chunked storage, so the tree costs a small multiple of the bytes that
// its objects take in the file, however the file is made up.
#pragma once

#include "token.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xfile::detail {

enum class NodeType : uint8_t {
    Reference,  // { Name }: the name is the target
    Frame,
    FrameTransformMatrix,
    Mesh,
    MeshNormals,
    MeshTextureCoords,
    MeshVertexColors,
    MeshMaterialList,
    Material,
    TextureFilename,  // also spelt TextureFileName
};

const char* typeName(NodeType type);

inline constexpr uint32_t kNone = UINT32_MAX;

// Names of kept objects and of references are shorter than this (a file may be longer).
inline constexpr uint32_t kMaxNameLength = uint32_t {1} << 28;

struct Node {
    uint32_t where = 0;            // the type token (a reference: its '{')
    uint32_t nameBegin = 0;        // the object's name, or the reference's target, in the stream ...
    uint32_t nameLength : 28 = 0;  // ... 0 when it has none; shorter than kMaxNameLength
    uint32_t typeBits : 4 = 0;     // a NodeType, packed: a reference costs no more than its bytes allow
    uint32_t firstChild = kNone;   // kept child objects and references, in file order
    uint32_t nextSibling = kNone;
    uint32_t valueCount = 0;
    uint32_t firstRun = 0;  // the values: Document::runs from here on, until valueCount are read

    NodeType type() const { return static_cast<NodeType>(typeBits); }
};

// Values that follow each other without a child object between them.
struct ValueRun {
    uint32_t begin;  // where the first of them starts
    uint32_t count;
};

struct NamedObject {
    uint32_t begin;
    uint32_t length;
    uint32_t node;  // kNone: an object of a type the reader does not keep
};

struct Document {
    std::span<const std::byte> stream;
    bool binary = false;
    unsigned floatBytes = 4;
    std::deque<Node> nodes;
    std::deque<ValueRun> runs;
    std::deque<NamedObject> names;  // sorted by name, objects of one name in file order
    std::vector<uint32_t> roots;    // top-level kept objects in file order
    uint32_t end = 0;               // where the stream ends
    // The stream is the reader's own (the file it read, or the file inflated):
    // the lists of objects that are read once may be given back as they are
    // read (ValueCursor::releaseAsRead).
    bool streamReleasable = false;

    std::string_view text(uint32_t begin, uint32_t length) const
    {
        return {reinterpret_cast<const char*>(stream.data()) + begin, length};
    }
    std::string_view name(const Node& node) const { return text(node.nameBegin, node.nameLength); }

    // The first object of the file with this name, if any.
    struct Found {
        bool exists = false;
        uint32_t node = kNone;  // kNone also when the object is of a type that is not kept
    };
    Found find(std::string_view name) const;

    // Frees the nodes, runs, names and roots; the stream and `end` stay.
    void releaseTree();
};

// Deeper nesting than this is refused (bounds the parser's recursion).
inline constexpr unsigned kMaxDepth = 128;

Document parseDocument(std::span<const std::byte> stream, bool binary, unsigned floatBytes);

// A word of the file as messages show it: as it is when it is a short plain
// identifier or number, otherwise quoted (see xfile::quoted).
std::string shown(std::string_view word);

}  // namespace xfile::detail
