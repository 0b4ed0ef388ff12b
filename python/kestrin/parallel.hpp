// The heavy loops of the module, spread over threads: the bulk functions
// treat each point on its own, so contiguous slices of the arrays can run
// side by side with nothing shared but the read-only inputs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace kestrin_python {

/// Points below which one more thread costs more than it saves.
inline constexpr std::size_t points_per_thread = std::size_t{1} << 14;

/// The threads a call uses for `count` points when `threads` are asked
/// for: 0 asks for one per core, a negative count for one.
inline std::size_t thread_count(std::size_t count, int threads) {
    std::size_t asked = threads > 0 ? static_cast<std::size_t>(threads) : 1;
    if (threads == 0) asked = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min(asked, count / points_per_thread));
}

/// Calls `work(slice, begin, end)` on thread_count(count, threads)
/// contiguous slices covering [0, count), one slice a thread, slice 0 on
/// the calling thread; returns when all are done. `work` must not throw.
/// A slice whose thread the system refuses runs here.
template <class Work>
void for_slices(std::size_t count, int threads, const Work& work) {
    const std::size_t n = thread_count(count, threads);
    if (n == 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return;
    }
    // Slice i is [start(i), start(i + 1)): sizes differ by one at most.
    const std::size_t base = count / n;
    const std::size_t extra = count % n;
    auto start = [&](std::size_t i) { return base * i + std::min(i, extra); };
    std::vector<std::thread> pool;
    pool.reserve(n - 1);
    for (std::size_t i = 1; i < n; ++i) {
        try {
            pool.emplace_back(work, i, start(i), start(i + 1));
        } catch (const std::system_error&) {
            work(i, start(i), start(i + 1));
        }
    }
    work(std::size_t{0}, std::size_t{0}, start(1));
    for (std::thread& t : pool) t.join();
}

}  // namespace kestrin_python
