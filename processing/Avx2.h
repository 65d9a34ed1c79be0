#pragma once
// The processing loops' AVX2 forms: whether the processor runs them, and the
// attributes their functions are compiled with (the rest of the program
// stays runnable on any x86-64).

#define PROCESSING_AVX2 __attribute__((target("avx2")))
// For the small helpers of a loop, which must melt into it.
#define PROCESSING_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace processing {

inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace processing
