#pragma once
// The chunk kernel's primitives in plain C++, one byte a vector: for any processor, and
// the reference the wider levels are tested against.

#include "text/chunk_kernel.h"

struct ScalarLanes {
  static constexpr size_t Width = 1;
  struct Vec {
    unsigned char byte;
  };
  using Bits = bool;

  static Vec load(const char* at) { return Vec{static_cast<unsigned char>(*at)}; }
  static void store(char* to, Vec v) { *to = static_cast<char>(v.byte); }
  static Vec keep(Vec v, unsigned char bits) {
    return Vec{static_cast<unsigned char>(v.byte & bits)};
  }
  static Bits equal(Vec v, unsigned char byte) { return v.byte == byte; }
  static Bits atMost(Vec v, unsigned char byte) { return v.byte <= byte; }
  static Bits either(Bits a, Bits b) { return a || b; }
  static uint64_t mask(Bits bits) { return bits; }

  static size_t compact(char* to, const char* from, uint64_t keep, unsigned char keepBits) {
    size_t count = 0;
    for (size_t i = 0; i < KernelChunk; ++i) {
      to[count] = static_cast<char>(from[i] & keepBits);
      count += (keep >> i) & 1;
    }
    return count;
  }
};

using ScalarKernel = ChunkKernel<ScalarLanes>;
