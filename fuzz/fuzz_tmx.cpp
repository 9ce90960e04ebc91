// libFuzzer target for the map reader's XML side: the input is a TMX map (fuzz_map.h).
#include "fuzz_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzMapInput("/nonexistent-quendravil-fuzz/map.tmx", data, size);
}
