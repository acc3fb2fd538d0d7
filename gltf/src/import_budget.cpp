#include <gltf/import_budget.h>

#include <xfile/file_bytes.h>

#include <algorithm>

namespace keyframes::gltf {

void ImportBudget::addInput(std::uint64_t bytes)
{
    input_ += bytes;
}

std::uint64_t ImportBudget::limit() const
{
    return kBudgetBase + input_ * kBudgetPerInputByte;
}

std::string ImportBudget::refusal(std::string_view what) const
{
    return "over budget: " + std::string(what) + " would take more than " + program_ + " allows for an input of " +
        std::to_string(input_) + " bytes (" + std::to_string(kBudgetPerInputByte) +
        " bytes held or worked through per byte of input, and " + xfile::sizeText(kBudgetBase) +
        " more: " + std::to_string((limit() + (1u << 20) - 1) >> 20) + " MiB)";
}

void ImportBudget::spend(std::uint64_t count, std::uint64_t each, std::string_view what)
{
    const std::uint64_t left = limit() - std::min(spent_, limit());
    if (each != 0 && count > left / each)
        fail(refusal(what));
    spent_ += count * each;
}

}  // namespace keyframes::gltf
