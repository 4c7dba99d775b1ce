// CpuFeatures: what the processor running the program can do beyond the baseline the program is
// built for (x86-64 with SSE2), for the few pixel loops that also have a wider form. The wider
// form must compute the same bytes as the baseline one; tests switch it off to compare them.
#pragma once

namespace ob::cpu {

// True where AVX2 instructions may be used: built by GCC or Clang for x86-64, the processor has
// them, and they are not switched off.
bool HasAvx2();

// Switches the wider forms off (true) or back to what the processor has (false).
void UseBaselineOnly(bool baselineOnly);

}  // namespace ob::cpu

// Marks a function to be compiled for AVX2 (its callers check HasAvx2 first).
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define OB_HAVE_AVX2_PATHS 1
#define OB_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define OB_HAVE_AVX2_PATHS 0
#define OB_TARGET_AVX2
#endif
