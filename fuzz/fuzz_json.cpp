// libFuzzer target for the map reader's JSON side: the input is a JSON map (fuzz_map.h).
#include "fuzz_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzMapInput("/nonexistent-quendravil-fuzz/map.tmj", data, size);
}
