#include "gltf_modes/output_files.h"

#include "generator/set_output.h"
#include "generator/signal_cleanup.h"
#include "generator/write_bytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keyframes::gltf {

std::string writeFilesTogether(
    const std::filesystem::path& folder, const std::vector<OutputFile>& files, const OutputOptions& options)
{
    SetOutput output(folder, options);
    if (std::string problem = output.begin(); !problem.empty())
        return problem;
    for (const OutputFile& file : files) {
        if (std::string problem = output.add(file.name, file.bytes); !problem.empty())
            return problem;
    }
    return output.commit();
}

std::string writeFileWhole(
    const std::filesystem::path& path, std::span<const std::byte> bytes, const OutputOptions& options)
{
    const std::string shown = path.string();
    if (!path.has_filename() || path.filename() == "." || path.filename() == "..")
        return shown + ": not a file name";
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return shown + ": a symbolic link, which is not written through: name the file itself";
        if (!S_ISREG(status.st_mode))
            return shown + ": " + fileKind(status.st_mode) + ", not a regular file: only a regular file is replaced";
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return shown + ": " + errorText(errno);
    }

    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return shown + ": cannot open the folder it goes in: " + errorText(errno);
    const std::string name = path.filename().string();
    std::string temporary = (parent / ("." + name.substr(0, 200) + ".keyframe-gen-XXXXXX")).string();
    CleanupOnSignal cleanup;
    int fd;
    int cause;
    {
        SignalsHeld held;
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        cause = errno;
        if (fd >= 0) {
            temporary = std::filesystem::path(temporary).filename().string();
            cleanup.watch(parentFd, temporary, -1);
        }
    }
    if (fd < 0) {
        ::close(parentFd);
        return shown + ": cannot make a temporary file beside it: " + errorText(cause);
    }
    cause = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (cause == 0 && options.fault)
        cause = options.fault(OutputStep::Write, name);
    if (cause == 0)
        cause = writeAll(fd, bytes);
    if (cause == 0 && ::fsync(fd) != 0)
        cause = errno;
    if (::close(fd) != 0 && cause == 0)
        cause = errno;
    std::string problem;
    if (cause != 0) {
        problem = shown + ": cannot write the file: " + errorText(cause);
    } else {
        SignalsHeld held;
        cause = options.fault ? options.fault(OutputStep::Replace, name) : 0;
        if (cause == 0 && ::renameat(parentFd, temporary.c_str(), parentFd, name.c_str()) != 0)
            cause = errno;
        if (cause != 0)
            problem = shown + ": cannot put the file in place: " + errorText(cause);
        else
            cleanup.forget();
    }
    if (!problem.empty()) {
        SignalsHeld held;
        ::unlinkat(parentFd, temporary.c_str(), 0);
        cleanup.forget();
    } else {
        ::fsync(parentFd);
    }
    ::close(parentFd);
    return problem;
}

}  // namespace keyframes::gltf
