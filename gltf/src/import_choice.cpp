#include "import_choice.h"

#include "import_labels.h"
#include <gltf/import_budget.h>
#include <gltf/message_text.h>

#include <algorithm>
#include <vector>

namespace keyframes::gltf {
namespace {

bool hasTargets(const tinygltf::Mesh& mesh)
{
    return std::any_of(mesh.primitives.begin(), mesh.primitives.end(), [](auto& p) { return !p.targets.empty(); });
}

// The mesh whose weights a channel plays, or -1.
int meshOfChannel(const tinygltf::Model& model, const tinygltf::AnimationChannel& channel)
{
    if (channel.target_path != "weights" || channel.target_node < 0 ||
        static_cast<size_t>(channel.target_node) >= model.nodes.size())
        return -1;
    return model.nodes[static_cast<size_t>(channel.target_node)].mesh;
}

// The channel of `animation` that plays the weights of a node showing `mesh`, or -1.
int weightChannel(const tinygltf::Model& model, const tinygltf::Animation& animation, int mesh)
{
    for (size_t c = 0; c < animation.channels.size(); ++c)
        if (meshOfChannel(model, animation.channels[c]) == mesh)
            return static_cast<int>(c);
    return -1;
}

// The first animation that plays each mesh's weights, in one pass over the channels.
std::vector<int> firstAnimations(const tinygltf::Model& model)
{
    std::vector<int> first(model.meshes.size(), -1);
    for (size_t a = model.animations.size(); a-- > 0;)
        for (const auto& channel : model.animations[a].channels)
            if (const int mesh = meshOfChannel(model, channel);
                mesh >= 0 && static_cast<size_t>(mesh) < model.meshes.size())
                first[static_cast<size_t>(mesh)] = static_cast<int>(a);
    return first;
}

int chosenMesh(const tinygltf::Model& model, const ImportOptions& options, const std::vector<int>& firstAnimation)
{
    if (options.mesh >= 0) {
        if (static_cast<size_t>(options.mesh) >= model.meshes.size())
            fail("there is no mesh " + std::to_string(options.mesh) + ": the file has " +
                std::to_string(model.meshes.size()) + " mesh(es)");
        if (!hasTargets(model.meshes[static_cast<size_t>(options.mesh)]))
            fail(meshLabel(model, options.mesh) + " has no morph targets: there is no vertex animation to import");
        return options.mesh;
    }
    for (size_t m = 0; m < model.meshes.size(); ++m)
        if (hasTargets(model.meshes[m]) && firstAnimation[m] >= 0)
            return static_cast<int>(m);
    for (size_t m = 0; m < model.meshes.size(); ++m)
        if (hasTargets(model.meshes[m]))
            return static_cast<int>(m);
    fail(model.meshes.empty() ? "the file has no mesh"
                              : "no mesh has morph targets: there is no vertex animation to import");
}

int chosenAnimation(
    const tinygltf::Model& model, const ImportOptions& options, const std::vector<int>& firstAnimation, int mesh)
{
    if (options.animation >= 0) {
        if (static_cast<size_t>(options.animation) >= model.animations.size())
            fail("there is no animation " + std::to_string(options.animation) + ": the file has " +
                std::to_string(model.animations.size()) + " animation(s)");
        return options.animation;
    }
    const int animation = firstAnimation[static_cast<size_t>(mesh)];
    if (animation < 0)
        fail("no animation plays the morph weights of " + meshLabel(model, mesh));
    return animation;
}

void checkNotSkinned(const tinygltf::Model& model, const MeshChoice& choice)
{
    const auto& node = model.nodes[static_cast<size_t>(choice.node)];
    if (node.skin >= 0)
        fail(meshLabel(model, choice.mesh) + " is skinned (node " + std::to_string(choice.node) + " uses skin " +
            std::to_string(node.skin) + "): skeletal animation cannot become key frames, only morph targets can");
    const auto& mesh = model.meshes[static_cast<size_t>(choice.mesh)];
    for (size_t p = 0; p < mesh.primitives.size(); ++p)
        for (const auto& [name, accessor] : mesh.primitives[p].attributes)
            if (name.rfind("JOINTS_", 0) == 0 || name.rfind("WEIGHTS_", 0) == 0)
                fail(meshLabel(model, choice.mesh) + " is skinned (primitive " + std::to_string(p) + " has " +
                    escapedText(name) + "): skeletal animation cannot become key frames, only morph targets can");
}

}  // namespace

MeshChoice chooseMesh(const tinygltf::Model& model, const ImportOptions& options)
{
    const std::vector<int> firstAnimation = firstAnimations(model);
    MeshChoice choice;
    choice.mesh = chosenMesh(model, options, firstAnimation);
    choice.animation = chosenAnimation(model, options, firstAnimation, choice.mesh);
    const auto& animation = model.animations[static_cast<size_t>(choice.animation)];
    choice.channel = weightChannel(model, animation, choice.mesh);
    if (choice.channel < 0)
        fail(animationLabel(model, choice.animation) + " does not play the morph weights of " +
            meshLabel(model, choice.mesh));
    choice.node = animation.channels[static_cast<size_t>(choice.channel)].target_node;
    checkNotSkinned(model, choice);
    return choice;
}

}  // namespace keyframes::gltf
