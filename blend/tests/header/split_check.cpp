// Compiled on its own in C++17 and C++20, with and without exceptions
// (header_standards.cmake, with extra warnings): morvane_split.hpp builds without
// a warning, and each of its functions instantiates for both records and both
// places to run.
#include <functional>

#include <morvane_split.hpp>

namespace {

template <class Where, class Record>
void every_blend(Where where, Record* dest, const Record* p, int count)
{
    morvane::split_linear(where, dest, p, p, count, 0.5f);
    morvane::split_hermite(where, dest, p, p, p, p, count, 0.5f);
    morvane::split_catmull_rom(where, dest, p, p, p, p, count, 0.5f);
    morvane::split(where, dest, count, [](int, int) {});
    static_cast<void>(morvane::split_slice(dest, count, 4, 0));
}

}  // namespace

void split_everywhere(
    KeyFrameVertex* dest, const KeyFrameVertex* p, KeyFrameVertexEx* dest_ex, const KeyFrameVertexEx* p_ex, int count);
void split_everywhere(
    KeyFrameVertex* dest, const KeyFrameVertex* p, KeyFrameVertexEx* dest_ex, const KeyFrameVertexEx* p_ex, int count)
{
    // An executor that is a lambda taking any task, and one that keeps state and is shared by reference.
    const auto at_once = [](auto task) { task(); };
    std::function<void(std::function<void()>)> shared = [](std::function<void()> task) { task(); };
    every_blend(morvane::on_threads(4), dest, p, count);
    every_blend(morvane::on_threads(4), dest_ex, p_ex, count);
    every_blend(morvane::on_executor(at_once, 3), dest, p, count);
    every_blend(morvane::on_executor(std::ref(shared), 3), dest_ex, p_ex, count);
}
