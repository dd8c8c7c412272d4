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

// The times of frames painted one after another. The first frame after the
// widget is shown fills the caches (glyphs, fonts, the backing store) and is
// kept apart as the warm-up; the worst, the 95th percentile and the mean are
// of the frames after it.
class BenchFrameTimes {
public:
    void add(double ms) {
        if (!m_warmedUp) {
            m_warmedUp = true;
            m_warmUpMs = ms;
            return;
        }
        m_frames.push_back(ms);
    }
    double warmUpMs() const { return m_warmUpMs; }
    double worstMs() const { return m_frames.empty() ? m_warmUpMs : *std::max_element(m_frames.begin(), m_frames.end()); }
    // The nearest-rank 95th percentile.
    double p95Ms() const {
        if (m_frames.empty()) {
            return m_warmUpMs;
        }
        std::vector<double> sorted = m_frames;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size())));
        return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
    }
    double meanMs() const {
        if (m_frames.empty()) {
            return m_warmUpMs;
        }
        double total = 0;
        for (const double ms : m_frames) {
            total += ms;
        }
        return total / static_cast<double>(m_frames.size());
    }

    // "<name>_ms" (the worst after the warm-up, bounded by `maxMs`),
    // "<name>_p95_ms", "warm_up_ms" and "frames".
    void report(benchmark::State &state, const std::string &name, double maxMs) const {
        state.counters[name + "_ms"] = worstMs();
        state.counters[name + "_ms_max"] = maxMs;
        state.counters[name + "_p95_ms"] = p95Ms();
        state.counters["warm_up_ms"] = m_warmUpMs;
        state.counters["frames"] = static_cast<double>(m_frames.size());
    }

private:
    bool m_warmedUp = false;
    double m_warmUpMs = 0;
    std::vector<double> m_frames;
};

}  // namespace qv::bench
