#include "text/simd_level.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "text/at_level.h"

// What the processor has and the system lets programs use, as the C library found it
// when the process started. The compiler's own test (__builtin_cpu_supports) links in
// a start-up routine that asks the processor again in every run, some 40 us under a
// hypervisor, where each question traps. (The C library's header is C that g++ takes
// and clang++ does not.)
#if defined(LINESWEEP_WIDE_LEVELS) && __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define LINESWEEP_HAS(gcc_name, glibc_name) CPU_FEATURE_ACTIVE(glibc_name)
#else
#define LINESWEEP_HAS(gcc_name, glibc_name) __builtin_cpu_supports(gcc_name)
#endif

namespace {

constexpr int Unchosen = -1;
std::atomic<int> chosen{Unchosen};

// The features the levels' targets name, in the table's order: bit i of a set of them
// stands for FeatureNames[i].
#define LINESWEEP_FEATURE_NAME(compiler, library) compiler,
constexpr std::string_view FeatureNames[] = {LINESWEEP_CPU_FEATURES(LINESWEEP_FEATURE_NAME)};
#undef LINESWEEP_FEATURE_NAME
constexpr uint32_t UnknownFeature = uint32_t{1} << 31;
static_assert(std::size(FeatureNames) < 31);

// The set of the features of a comma-separated list (with UnknownFeature for a name that
// is not in the table, which no processor is said to have).
constexpr uint32_t featureSet(std::string_view features) {
  uint32_t set = 0;
  size_t start = 0;
  for (size_t i = 0; i <= features.size(); ++i) {
    if (i < features.size() && features[i] != ',') continue;
    if (i > start) {
      const std::string_view name = features.substr(start, i - start);
      uint32_t bit = UnknownFeature;
      for (size_t f = 0; f < std::size(FeatureNames); ++f)
        if (FeatureNames[f] == name) bit = uint32_t{1} << f;
      set |= bit;
    }
    start = i + 1;
  }
  return set;
}

// What the list says of a level.
struct LevelFacts {
  std::string_view name;
  uint32_t needs;  // the features of its target
  bool built;
};

#define LINESWEEP_LEVEL_FACTS(Level, Kernel, name, ...) \
  {name, featureSet("" __VA_ARGS__), AtLevel<SimdLevel::Level>::built},
constexpr LevelFacts Levels[] = {LINESWEEP_SIMD_LEVELS(LINESWEEP_LEVEL_FACTS)};
#undef LINESWEEP_LEVEL_FACTS

constexpr bool everyFeatureKnown() {
  for (const LevelFacts& facts : Levels)
    if (facts.needs & UnknownFeature) return false;
  return true;
}
static_assert(everyFeatureKnown(), "a level's target names a feature the table lacks");

const LevelFacts& factsOf(SimdLevel level) { return Levels[static_cast<size_t>(level)]; }

// Whether the processor has feature f of the table, and the system lets programs use it.
#if defined(LINESWEEP_WIDE_LEVELS)
#define LINESWEEP_FEATURE_PROBE(compiler, library) \
  +[] { return LINESWEEP_HAS(compiler, library) != 0; },
constexpr bool (*FeatureProbes[])() = {LINESWEEP_CPU_FEATURES(LINESWEEP_FEATURE_PROBE)};
#undef LINESWEEP_FEATURE_PROBE
bool processorFeature(size_t f) { return FeatureProbes[f](); }
#else
bool processorFeature(size_t) { return false; }
#endif

}  // namespace

std::string_view simdLevelName(SimdLevel level) { return factsOf(level).name; }

// The match is exact, case included: "avx2" gives Avx2, "AVX2" gives nullopt.
std::optional<SimdLevel> simdLevelNamed(std::string_view name) {
  for (SimdLevel level : AllSimdLevels)
    if (simdLevelName(level) == name) return level;
  return std::nullopt;
}

bool processorHas(SimdLevel level) {
  const LevelFacts& facts = factsOf(level);
  if (!facts.built) return false;
  for (size_t f = 0; f < std::size(FeatureNames); ++f)
    if (((facts.needs >> f) & 1) && !processorFeature(f)) return false;
  return true;
}

SimdLevel bestSimdLevel() {
  for (size_t i = std::size(AllSimdLevels); i-- > 1;)
    if (processorHas(AllSimdLevels[i])) return AllSimdLevels[i];
  return AllSimdLevels[0];
}

SimdLevel simdLevelFor(const char* asked) {
  if (asked == nullptr) return bestSimdLevel();
  const std::optional<SimdLevel> level = simdLevelNamed(asked);
  // The optional is tested first, as an empty one must not be dereferenced.
  return level && processorHas(*level) ? *level : bestSimdLevel();
}

SimdLevel activeSimdLevel() {
  int level = chosen.load(std::memory_order_relaxed);
  if (level == Unchosen) [[unlikely]] {
    level = static_cast<int>(simdLevelFor(std::getenv("LINESWEEP_SIMD")));
    int expected = Unchosen;
    // Two threads may both find nothing chosen. The first exchange wins; a failed one leaves the
    // stored level in expected, so the loser returns that, and a level set meanwhile by
    // useSimdLevel is not overwritten.
    if (!chosen.compare_exchange_strong(expected, level, std::memory_order_relaxed))
      level = expected;
  }
  return static_cast<SimdLevel>(level);
}

SimdLevel useSimdLevel(SimdLevel level) {
  const SimdLevel used = processorHas(level) ? level : bestSimdLevel();
  chosen.store(static_cast<int>(used), std::memory_order_relaxed);
  return used;
}

std::vector<SimdLevel> availableSimdLevels() {
  std::vector<SimdLevel> levels;
  // Never empty, since Scalar always passes.
  for (SimdLevel level : AllSimdLevels)
    if (processorHas(level)) levels.push_back(level);
  return levels;
}
