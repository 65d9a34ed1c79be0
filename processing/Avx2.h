#pragma once
// The attributes the processing loops' AVX2 forms are compiled with; whether
// the processor runs them is platform::HasAvx2().

#define PROCESSING_AVX2 __attribute__((target("avx2")))
// For the small helpers of a loop, which must melt into it.
#define PROCESSING_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
