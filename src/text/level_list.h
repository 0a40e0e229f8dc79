#pragma once
// The levels of the byte kernels, each named once: the enum, the names, the routine
// tables, the choice of routines and the tests' calls at a level are all made from the
// list below. A new level is a line here and its kernel header (included by
// text/at_level.h).

// The levels with a target of their own (x86, with the GNU attributes) are built where
// the compiler can target them.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LINESWEEP_WIDE_LEVELS 1
#endif

// Every level, plainest first, one line a level:
//   X(enum name, kernel, name in LINESWEEP_SIMD and --version[, target features])
// The target features (the kernel header's, a string of the compiler's names) are what
// the level's code is built for and what the processor must have for it to be used; a
// level without them runs on every processor the build is for. A level whose kernel
// header cannot build it here (its kernel is AbsentKernel) is neither built nor used.
#define LINESWEEP_SIMD_LEVELS(X)                       \
  X(Scalar, ScalarKernel, "scalar")                    \
  X(Sse2, Sse2Kernel, "sse2")                          \
  X(Avx2, Avx2Kernel, "avx2", LINESWEEP_AVX2_FEATURES) \
  X(Avx512, Avx512Kernel, "avx512", LINESWEEP_AVX512_FEATURES)

// The processor features the levels' targets name, one F a feature: the compiler's name
// (as in a target, and in __builtin_cpu_supports) and the C library's
// (CPU_FEATURE_ACTIVE). A level whose target names a feature missing here is never used.
#define LINESWEEP_CPU_FEATURES(F) \
  F("avx2", AVX2)                 \
  F("avx512bw", AVX512BW)         \
  F("avx512f", AVX512F)           \
  F("avx512vbmi2", AVX512_VBMI2)  \
  F("bmi", BMI1)                  \
  F("bmi2", BMI2)                 \
  F("popcnt", POPCNT)

// The attribute that builds a function for the target features given (nothing for
// none), so that a kernel's instructions may be inlined into it.
#if defined(LINESWEEP_WIDE_LEVELS)
#define LINESWEEP_TARGET(...) __VA_OPT__(__attribute__((target(__VA_ARGS__))))
#else
// No level with target features is built here (their kernels are absent).
#define LINESWEEP_TARGET(...)
#endif
