#include "platform/core/CpuFeatures.h"

#include <atomic>

namespace ob::cpu {

namespace {

bool ProcessorHasAvx2() {
#if OB_HAVE_AVX2_PATHS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Asked on first use (also from other files' static initialisers).
std::atomic<bool>& Avx2() {
    static std::atomic<bool> allowed{ProcessorHasAvx2()};
    return allowed;
}

}  // namespace

bool HasAvx2() { return Avx2().load(std::memory_order_relaxed); }

void UseBaselineOnly(bool baselineOnly) { Avx2().store(!baselineOnly && ProcessorHasAvx2()); }

}  // namespace ob::cpu
