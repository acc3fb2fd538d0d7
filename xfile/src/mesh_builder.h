// Turns the object tree of a .x file into one drawable mesh: the meshes of the
// file placed by their frames, merged, with vertices duplicated only where a
// face corner needs another normal than the vertex already has.
#pragma once

#include "document.h"
#include <xfile/xfile.h>

#include <functional>

namespace xfile::detail {

// Throws ParseError at the place of the first fault. Every fault is found
// before the mesh is put together; `streamRead` is called between the two,
// when the document's stream is no longer needed (its owner may free it). The
// document's tree is released once the meshes are read (Document::releaseTree).
Mesh buildMesh(Document& document, const std::function<void()>& streamRead = {});

}  // namespace xfile::detail
