#include "generator/keyframe_set.h"

#include "generator/timed_set.h"
#include "model/gull_model.h"
#include "model/plumage_texture.h"
#include <keyset/files.h>
#include <xfile/xfile.h>

namespace keyframes {

std::string writeKeyFrameSet(const std::filesystem::path& folder, const OutputOptions& options)
{
    SetOutput output(folder, options);
    output.replaceOldSetFiles(isKeyFrameSetFile);
    if (std::string problem = output.begin(); !problem.empty())
        return problem;
    for (int pose = 0; pose < kPoseCount; ++pose) {
        const xfile::SourceMesh mesh = buildGullPose(pose);
        const std::vector<std::byte> bytes = xfile::writeMemory(mesh, xfile::Format::Text);
        if (bytes.empty())
            return (folder / keyset::fileName(pose)).string() + ": cannot be written: " + xfile::validate(mesh);
        if (std::string problem = output.add(keyset::fileName(pose), bytes); !problem.empty())
            return problem;
    }
    if (std::string problem = output.add(kTextureFileName, plumageTextureBmp()); !problem.empty())
        return problem;
    return output.commit();
}

}  // namespace keyframes
