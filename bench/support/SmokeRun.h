#pragma once
// The test suite's smoke run of a benchmark (LUNVEX_BENCH_SMOKE set) only checks that each case
// runs to its end: cases that fix their own minimum time, repetitions or size take these instead
// of their measuring values then.

#include <cstdlib>

namespace lunvex::bench {

inline bool IsSmokeRun() {
    return std::getenv("LUNVEX_BENCH_SMOKE") != nullptr;
}

inline double MinTimeOr(double seconds) {
    return IsSmokeRun() ? 0.01 : seconds;
}

inline int RepetitionsOr(int count) {
    return IsSmokeRun() ? 1 : count;
}

template <typename Size>
Size SizeOr(Size measuring, Size smoke) {
    return IsSmokeRun() ? smoke : measuring;
}

}  // namespace lunvex::bench
