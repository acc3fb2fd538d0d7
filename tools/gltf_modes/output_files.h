// Writing files so that a failure leaves nothing half written: a set of files
// goes in whole through a staging folder (generator/set_output.h), one file
// through a temporary file beside it.
#pragma once

#include "generator/set_output.h"
#include <gltf/output_file.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace keyframes::gltf {

// Writes every file into `folder` (made if needed) as one set, or none of
// them (SetOutput); the folder's other files stay. Empty string on success,
// else what failed, naming the file.
std::string writeFilesTogether(
    const std::filesystem::path& folder, const std::vector<OutputFile>& files, const OutputOptions& options = {});

// Writes one file whole: into a temporary file beside it, then renamed over
// it, so that the file is the old one or the new one, never a part. Refuses a
// `path` that is there but is not a regular file (a folder, a device such as
// /dev/null, a FIFO, a socket) and one that is a symbolic link: the link is
// not written through. The new file keeps an old one's permissions, else gets
// 0666 less the umask. SIGINT, SIGTERM and SIGHUP remove the temporary file.
std::string writeFileWhole(
    const std::filesystem::path& path, std::span<const std::byte> bytes, const OutputOptions& options = {});

}  // namespace keyframes::gltf
