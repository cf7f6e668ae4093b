#pragma once
// A fuzz target's entry: under libFuzzer (VS_FUZZING) it is LLVMFuzzerTestOneInput; in the replay
// test every target's entry is an ordinary function run over the kept inputs.

#include <cstddef>
#include <cstdint>

#ifdef VS_FUZZING
#define VS_FUZZ_ENTRY(name)                                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                                \
        return name(data, size);                                                                             \
    }
#else
#define VS_FUZZ_ENTRY(name)
#endif
