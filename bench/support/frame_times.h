#pragma once

// The frame times of one benchmark, kept as a person sees them: the first
// frame after show() pays for what is built once (fonts, caches, the first
// layout) and counts as a warm-up; the worst of the rest is the bound, beside
// the 95th percentile, which one frame delayed by the machine does not move.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qv::bench {

class FrameTimes {
public:
    void add(double ms) {
        if (!m_warmedUp) {
            m_warmUpMs = ms;
            m_warmedUp = true;
            return;
        }
        m_frames.push_back(ms);
    }

    // The worst frame after the warm-up; 0 without one.
    double worst() const { return m_frames.empty() ? 0 : *std::max_element(m_frames.begin(), m_frames.end()); }

    // The 95th percentile after the warm-up (nearest rank); 0 without frames.
    double percentile95() const {
        if (m_frames.empty()) {
            return 0;
        }
        std::vector<double> sorted = m_frames;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
        return sorted[std::max<size_t>(rank, 1) - 1];
    }

    // "<name>_ms" (the worst, bounded by `maxMs`), "<name>_p95_ms" and
    // "warm_up_ms".
    void report(benchmark::State &state, const std::string &name, double maxMs) const {
        state.counters[name + "_ms"] = worst();
        state.counters[name + "_ms_max"] = maxMs;
        state.counters[name + "_p95_ms"] = percentile95();
        state.counters["warm_up_ms"] = m_warmUpMs;
        state.counters["frames"] = static_cast<double>(m_frames.size());
    }

private:
    bool m_warmedUp = false;
    double m_warmUpMs = 0;
    std::vector<double> m_frames;
};

}  // namespace qv::bench
