#include <cstdio>
#include <cstring>
#include <future>
#include <vector>

#include <morvane_split.hpp>

using Vertices = std::vector<KeyFrameVertexEx>;

static bool same_bytes(const Vertices& a, const Vertices& b)
{
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(KeyFrameVertexEx)) == 0;
}

int main()
{
    // 100 000 vertices in four key frames.
    const int count = 100000;
    Vertices p0(count), p1(count), p2(count), p3(count);
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i) / count;
        p0[i] = {x, 0, 0, 0, 0, 1};
        p1[i] = {x + 1, 0, 0, 0, 0, 1};
        p2[i] = {x + 2, 2, 0, 0, 1, 0};
        p3[i] = {x + 3, 2, 0, 0, 1, 0};
    }

    // One call over every record.
    Vertices whole(count);
    AnimateKeyFramesHermiteEx(whole.data(), p0.data(), p1.data(), p2.data(), p3.data(), count, 0.25f);
    std::printf("vertex 50000: %g %g %g\n", whole[50000].x, whole[50000].y, whole[50000].z);

    // The same blend in four slices at once: the calling thread and three std::threads.
    Vertices split(count);
    morvane::split_hermite(
        morvane::on_threads(4), split.data(), p0.data(), p1.data(), p2.data(), p3.data(), count, 0.25f);
    std::printf("on 4 threads: %s\n", same_bytes(whole, split) ? "the same bytes" : "different bytes");

    // By hand, on an executor of the caller's (here std::async): each slice is one
    // call on the sub-range [first, first + n) of every array.
    Vertices by_hand(count);
    std::vector<std::future<void>> running;
    const auto on_async = [&](auto task) { running.push_back(std::async(std::launch::async, task)); };
    morvane::split(morvane::on_executor(on_async, 8), by_hand.data(), count, [&](int first, int n) {
        AnimateKeyFramesHermiteEx(by_hand.data() + first, p0.data() + first, p1.data() + first, p2.data() + first,
            p3.data() + first, n, 0.25f);
    });
    std::printf("in 8 tasks:   %s\n", same_bytes(whole, by_hand) ? "the same bytes" : "different bytes");
    return 0;
}
