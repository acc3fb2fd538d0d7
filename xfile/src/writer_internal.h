// The two encodings of the writer; both take a mesh that validate() accepted.
#pragma once

#include <xfile/xfile.h>

#include <cstddef>
#include <vector>

namespace xfile::detail {

std::vector<std::byte> writeText(const SourceMesh& mesh);
std::vector<std::byte> writeBinary(const SourceMesh& mesh);

}  // namespace xfile::detail
