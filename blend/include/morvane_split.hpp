/*
 * morvane_split.hpp: one Morvane blend cut into slices that run side by side,
 * on std::threads or on an executor of the caller's. Header-only C++17, with a
 * standard library that has std::thread and std::mutex (mingw-w64 before GCC 13:
 * its POSIX thread model); it adds nothing to the library, which it calls
 * through morvane.h.
 *
 * Records are independent: record i of dest depends only on record i of each
 * input and on t. So a blend of count records is the same as one call per
 * slice on the sub-range [first, first + n) of every array, and a split blend
 * gives the very bytes of one call, whatever the number of slices.
 *
 * Shared rules for the functions below:
 *  - count <= 0: nothing runs and no array is touched (pointers may be null).
 *  - The arrays follow morvane.h's rules: each holds count records, dest may be
 *    the very array of any one input, and no other thread writes them meanwhile.
 *  - Every call returns after every slice has been written.
 *  - Slices cut on record boundaries that fall on 64-byte lines of dest where
 *    dest's address allows it (see split_slice), so no two slices write the
 *    same cache line and a slice large enough to be streamed starts on a line.
 *  - on_threads starts and joins its threads in every call, which took some
 *    0.2 ms for seven on an AMD Zen 3: it pays from about a million records;
 *    for fewer, hand the slices to threads that already run (on_executor).
 */
#ifndef MORVANE_SPLIT_HPP
#define MORVANE_SPLIT_HPP

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <morvane.h>

/* Built without exceptions (-fno-exceptions), a thread or an executor that fails ends the program. */
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
#define MORVANE_SPLIT_EXCEPTIONS 1
#else
#define MORVANE_SPLIT_EXCEPTIONS 0
#endif

namespace morvane {

/* The records [first, first + count) of every array of a blend. */
struct Slice {
    int first;
    int count;
};

/*
 * Slice k (0 <= k < slices) of a blend of count records into dest cut into
 * slices parts (slices < 1 counts as 1; another k gives an empty slice). The
 * slices k = 0 .. slices-1 follow each other without gap or overlap and cover
 * [0, count). Every cut inside the array falls on the start of a 64-byte line
 * of dest when dest's address allows one there (a multiple of 32 bytes for
 * KeyFrameVertex, of 8 for KeyFrameVertexEx), else on a multiple of L records
 * from the start, where L records fill a whole number of lines (L = 2 for
 * KeyFrameVertex, 8 for KeyFrameVertexEx). With (slices + 1) * L records or more,
 * no slice is empty and their sizes differ by fewer than 2 * L records; with
 * fewer, some slices may be empty (count 0).
 * Reads no array: dest only gives the address.
 */
template <class Record>
Slice split_slice(const Record* dest, int count, int slices, int k) noexcept;

/*
 * Where a split blend runs: on `threads` threads, of which the calling thread
 * is one and the others are std::threads started for the call and joined
 * before it returns (threads < 1 counts as 1). A thread that cannot be started
 * leaves its slice to the calling thread, so the blend never fails for it.
 */
struct OnThreads {
    int threads;
};
inline OnThreads on_threads(int threads) noexcept
{
    return OnThreads {threads};
}

/*
 * Where a split blend runs: on the caller's executor, cut into `slices` parts
 * (slices < 1 counts as 1). executor(task) is called once for each non-empty
 * slice, from the calling thread, with a task: a copyable object to be called
 * once, task(), on any thread, at once or later, in any order. The split call
 * then waits until every task has run, so the executor must run them without
 * the calling thread's help (an executor that calls task() at once is fine).
 * If executor(task) throws, it must neither have run that task nor keep it:
 * the calling thread then blends that slice and every one not yet handed over
 * itself, waits for the tasks already taken, and passes the exception on, with
 * dest complete.
 * The executor is held by value: wrap it in std::ref to share one.
 */
template <class Executor>
struct OnExecutor {
    Executor executor;
    int slices;
};
template <class Executor>
OnExecutor<std::decay_t<Executor>> on_executor(Executor&& executor, int slices)
{
    return OnExecutor<std::decay_t<Executor>> {std::forward<Executor>(executor), slices};
}

/*
 * Calls blend(first, n) once for each non-empty slice of count records of
 * dest (see split_slice), where (on_threads or on_executor) says: for blends
 * through pointers bound at run time, or any other work on sub-ranges. blend
 * must not throw, and calls on different slices must not touch the same data.
 * Returns after every call has returned.
 */
template <class Where, class Record, class Blend>
void split(Where where, Record* dest, int count, const Blend& blend);

/*
 * AnimateKeyFramesLinear (or ...LinearEx, by the records) of count records,
 * split where says: the same bytes in dest as one call.
 */
template <class Where, class Record>
void split_linear(Where where, Record* dest, const Record* p1, const Record* p2, int count, float t);

/*
 * AnimateKeyFramesHermite (or ...HermiteEx) of count records, split where
 * says: the same bytes in dest as one call.
 */
template <class Where, class Record>
void split_hermite(Where where, Record* dest, const Record* p0, const Record* p1, const Record* p2, const Record* p3,
    int count, float t);

/*
 * AnimateKeyFramesCatmullRom (or ...CatmullRomEx) of count records, split
 * where says: the same bytes in dest as one call.
 */
template <class Where, class Record>
void split_catmull_rom(Where where, Record* dest, const Record* p0, const Record* p1, const Record* p2,
    const Record* p3, int count, float t);

/* ---- Implementation ---- */

namespace split_detail {

constexpr std::size_t line_bytes = 64;

constexpr std::size_t gcd(std::size_t a, std::size_t b) noexcept
{
    return b == 0 ? a : gcd(b, a % b);
}

/* The fewest records whose size is a whole number of lines. */
template <class Record>
constexpr long long records_per_cut = static_cast<long long>(line_bytes / gcd(sizeof(Record), line_bytes));

/* The first record of dest (below records_per_cut) that begins a line, or 0 when none does. */
template <class Record>
long long first_on_line(const Record* dest) noexcept
{
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(dest);
    for (long long i = 0; i < records_per_cut<Record>; ++i)
        if ((address + static_cast<std::uintptr_t>(i) * sizeof(Record)) % line_bytes == 0)
            return i;
    return 0;
}

/* Cut k of 0..slices: 0, the interior cuts on lines, then count. */
template <class Record>
long long cut(const Record* dest, long long count, long long slices, long long k) noexcept
{
    if (k <= 0 || count <= 0)
        return 0;
    if (k >= slices)
        return count;
    const long long lead = first_on_line(dest);
    const long long per_cut = records_per_cut<Record>;
    const long long units = count > lead ? (count - lead) / per_cut : 0;
    const long long share = units * k / slices;  // fits: both below 2^31
    return share == 0 ? 0 : lead + share * per_cut;
}

inline int at_least_one(int n) noexcept
{
    return n < 1 ? 1 : n;
}

/* What the tasks of one call share; lives on the calling thread's stack until all are done. */
struct Pending {
    std::mutex mutex;
    std::condition_variable all_done;
    int running = 0;

    void add()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ++running;
    }
    void done()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (--running == 0)
            all_done.notify_all();  // under the lock: the waiter cannot return before it is sent
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        all_done.wait(lock, [this] { return running == 0; });
    }
};

template <class Blend>
struct Task {
    const Blend* blend;
    Slice slice;
    Pending* pending;

    void operator()() const
    {
        (*blend)(slice.first, slice.count);
        pending->done();
    }
};

template <class Record, class Blend>
void run_slice(Record* dest, int count, int slices, int k, const Blend& blend)
{
    const Slice s = split_slice(dest, count, slices, k);
    if (s.count > 0)
        blend(s.first, s.count);
}

template <class Record, class Blend>
void run(const OnThreads& where, Record* dest, int count, const Blend& blend) noexcept
{
    const int slices = at_least_one(where.threads);
    std::vector<std::thread> started;
    int k = 1;  // slice 0 is the calling thread's
#if MORVANE_SPLIT_EXCEPTIONS
    try {
#endif
        started.reserve(static_cast<std::size_t>(slices - 1));
        for (; k < slices; ++k) {
            const Slice s = split_slice(dest, count, slices, k);
            if (s.count > 0)
                started.emplace_back([&blend, s] { blend(s.first, s.count); });
        }
#if MORVANE_SPLIT_EXCEPTIONS
    } catch (...) {
        // No more threads: the calling thread takes slice k and the rest.
    }
#endif
    run_slice(dest, count, slices, 0, blend);
    for (; k < slices; ++k)
        run_slice(dest, count, slices, k, blend);
    for (std::thread& thread : started)
        thread.join();
}

template <class Executor, class Record, class Blend>
void run(OnExecutor<Executor>& where, Record* dest, int count, const Blend& blend)
{
    const int slices = at_least_one(where.slices);
    Pending pending;
#if MORVANE_SPLIT_EXCEPTIONS
    std::exception_ptr failure;
#endif
    int k = 0;
    for (; k < slices; ++k) {
        const Slice s = split_slice(dest, count, slices, k);
        if (s.count == 0)
            continue;
        pending.add();  // before the task can run and finish
#if MORVANE_SPLIT_EXCEPTIONS
        try {
            where.executor(Task<Blend> {&blend, s, &pending});
        } catch (...) {
            failure = std::current_exception();
            pending.done();
            break;
        }
#else
        where.executor(Task<Blend> {&blend, s, &pending});
#endif
    }
    for (; k < slices; ++k)
        run_slice(dest, count, slices, k, blend);
    pending.wait();
#if MORVANE_SPLIT_EXCEPTIONS
    if (failure)
        std::rethrow_exception(failure);
#endif
}

/* The C exports by record type. */
inline void linear(KeyFrameVertex* d, const KeyFrameVertex* p1, const KeyFrameVertex* p2, int n, float t)
{
    AnimateKeyFramesLinear(d, p1, p2, n, t);
}
inline void linear(KeyFrameVertexEx* d, const KeyFrameVertexEx* p1, const KeyFrameVertexEx* p2, int n, float t)
{
    AnimateKeyFramesLinearEx(d, p1, p2, n, t);
}
inline void hermite(KeyFrameVertex* d, const KeyFrameVertex* p0, const KeyFrameVertex* p1, const KeyFrameVertex* p2,
    const KeyFrameVertex* p3, int n, float t)
{
    AnimateKeyFramesHermite(d, p0, p1, p2, p3, n, t);
}
inline void hermite(KeyFrameVertexEx* d, const KeyFrameVertexEx* p0, const KeyFrameVertexEx* p1,
    const KeyFrameVertexEx* p2, const KeyFrameVertexEx* p3, int n, float t)
{
    AnimateKeyFramesHermiteEx(d, p0, p1, p2, p3, n, t);
}
inline void catmull_rom(KeyFrameVertex* d, const KeyFrameVertex* p0, const KeyFrameVertex* p1, const KeyFrameVertex* p2,
    const KeyFrameVertex* p3, int n, float t)
{
    AnimateKeyFramesCatmullRom(d, p0, p1, p2, p3, n, t);
}
inline void catmull_rom(KeyFrameVertexEx* d, const KeyFrameVertexEx* p0, const KeyFrameVertexEx* p1,
    const KeyFrameVertexEx* p2, const KeyFrameVertexEx* p3, int n, float t)
{
    AnimateKeyFramesCatmullRomEx(d, p0, p1, p2, p3, n, t);
}

}  // namespace split_detail

template <class Record>
Slice split_slice(const Record* dest, int count, int slices, int k) noexcept
{
    const int parts = split_detail::at_least_one(slices);
    const long long begin = split_detail::cut(dest, count, parts, k);
    const long long end = split_detail::cut(dest, count, parts, static_cast<long long>(k) + 1);
    return Slice {static_cast<int>(begin), static_cast<int>(end - begin)};
}

template <class Where, class Record, class Blend>
void split(Where where, Record* dest, int count, const Blend& blend)
{
    if (count > 0)
        split_detail::run(where, dest, count, blend);
}

template <class Where, class Record>
void split_linear(Where where, Record* dest, const Record* p1, const Record* p2, int count, float t)
{
    split(std::move(where), dest, count,
        [=](int first, int n) { split_detail::linear(dest + first, p1 + first, p2 + first, n, t); });
}

template <class Where, class Record>
void split_hermite(Where where, Record* dest, const Record* p0, const Record* p1, const Record* p2, const Record* p3,
    int count, float t)
{
    split(std::move(where), dest, count, [=](int first, int n) {
        split_detail::hermite(dest + first, p0 + first, p1 + first, p2 + first, p3 + first, n, t);
    });
}

template <class Where, class Record>
void split_catmull_rom(Where where, Record* dest, const Record* p0, const Record* p1, const Record* p2,
    const Record* p3, int count, float t)
{
    split(std::move(where), dest, count, [=](int first, int n) {
        split_detail::catmull_rom(dest + first, p0 + first, p1 + first, p2 + first, p3 + first, n, t);
    });
}

}  // namespace morvane

#endif /* MORVANE_SPLIT_HPP */
