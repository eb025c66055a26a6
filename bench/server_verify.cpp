// kvverifybench DEMO...: how many verifications of each demo one core makes
// a second, replayed as the world table's server replays a claimed game.

#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include "demo/demo.h"
#include "platform/runlimits.h"
#include "server/verify.h"

// Loads the data files once, then times each demo twice: on a lone thread, and on as many threads
// as the hardware reports, all sharing the same demo and data. A file that fails to load ends the
// run with status 2, so later demos go unmeasured.
int main(int argc, char** argv)
{
    kv::DataFiles data;
    if (auto error = kv::LoadDataFiles({KV_DATA_DIR}, data)) {
        std::cerr << *error << "\n";
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown; at least 1 keeps the division
    // by cores valid.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string error;
        std::optional<kv::Demo> demo = kv::LoadDemo(argv[i], error);
        if (!demo) {
            std::cerr << error << "\n";
            return 2;
        }
        // Each thread makes EACH verifications, so 8 threads done in 2 s give 160 / 2 = 80 a
        // second.
        auto rate = [&](unsigned threads) {
            constexpr int EACH = 20;
            auto start = std::chrono::steady_clock::now();
            std::vector<std::thread> running;
            for (unsigned t = 0; t < threads; ++t)
                running.emplace_back([&] {
                    // A mismatch aborts, so no rate is printed for a replay that failed.
                    for (int n = 0; n < EACH; ++n)
                        if (!kvserver::Verify(*demo, data, kv::MAX_RUN_MS).replay.matched)
                            std::abort();
                });
            for (std::thread& t : running)
                t.join();
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return EACH * threads / s;
        };
        double one = rate(1), all = rate(cores);
        std::cout << argv[i] << ": " << demo->end->frame << " frames; one core " << one << " verifications/s; "
                  << cores << " threads " << all << "/s (" << all / cores << " per core)\n";
    }
    return 0;
}
