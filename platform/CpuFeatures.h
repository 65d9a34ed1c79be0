#pragma once
// Whether the processor runs the vector forms some pixel loops have (each
// checked once); those forms are compiled for their instruction set alone,
// so the program itself stays runnable on any x86-64.

namespace platform {

inline bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace platform
