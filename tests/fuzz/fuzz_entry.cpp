// The libFuzzer entry of one loader: built once per loader with ZELK_FUZZ_LOADER set to the
// loader's name (level, tree, mesh, ...; the list is in tests/fuzz/CMakeLists.txt), so every
// target runs the same input function the corpus replay test runs (fuzz/loader_inputs.h).
#include "fuzz/loader_inputs.h"

#include <cstddef>
#include <cstdint>

#define ZELK_FUZZ_INPUT_OF(loader) loader_inputs::loader##_input
#define ZELK_FUZZ_INPUT(loader) ZELK_FUZZ_INPUT_OF(loader)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZELK_FUZZ_INPUT(ZELK_FUZZ_LOADER)(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
