#pragma once
// What is built for each level of the list (text/level_list.h): its kernel, and a door
// into it, a function built for the level's target that runs a call with the level's
// kernel, through which the tests and fuzzers call every level the processor has.

#include <type_traits>

#include "text/kernel_avx2.h"
#include "text/kernel_avx512.h"
#include "text/kernel_scalar.h"
#include "text/kernel_sse2.h"
#include "text/level_list.h"
#include "text/simd_level.h"

// AtLevel<Level>::built says whether the build has the level, and Kernel is its kernel
// (AbsentKernel where the build has not). AtLevel<Level>::run<Call>(args...) returns
// Call::run<Kernel>(args...) from a function built for the level's target; Call::run
// must be always_inline, so that it and the kernel are built into that function, not
// beside it for no target. Only a level the build has may be run.
template <SimdLevel Level>
struct AtLevel;

#define LINESWEEP_AT_LEVEL(Level, LevelKernel, name, ...)                              \
  template <>                                                                          \
  struct AtLevel<SimdLevel::Level> {                                                   \
    static constexpr bool built = KernelBuilt<LevelKernel>;                            \
    using Kernel = LevelKernel;                                                        \
    template <class Call, class... Args>                                               \
    LINESWEEP_TARGET(__VA_ARGS__)                                                      \
    static auto run(Args&&... args) -> decltype(Call::template run<Kernel>(args...)) { \
      return Call::template run<Kernel>(args...);                                      \
    }                                                                                  \
  };
LINESWEEP_SIMD_LEVELS(LINESWEEP_AT_LEVEL)
#undef LINESWEEP_AT_LEVEL

static_assert(AtLevel<AllSimdLevels[0]>::built, "the plainest level is built everywhere");

// The kernel the code of level is built with: its own, or where the build lacks it the
// plainest level's (code that is never chosen, so that every level has its routines).
template <SimdLevel Level>
using KernelAt = std::conditional_t<AtLevel<Level>::built, typename AtLevel<Level>::Kernel,
                                    typename AtLevel<AllSimdLevels[0]>::Kernel>;
