// libFuzzer target for the readers of an object's `if` and `set`: the input is read as both, and
// every promise of condition_check.h must hold.
#include <cstdio>
#include <cstdlib>

#include "condition_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string broken = CheckConditionInput(data, size);
    if (!broken.empty()) {
        fprintf(stderr, "condition fuzz: %s\n", broken.c_str());
        abort();
    }
    return 0;
}
