// libFuzzer entry for the archetype document loader; not part of the normal build. Build by hand:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -flifetime-dse=1 -I. -Itests \
//     tests/fuzz/archetype_fuzz.cpp $(ls engine/*/source/*.cpp game/*/source/*.cpp) \
//     -ljsoncpp -lglfw -lGLEW -lGL -limgui -lfreetype -lassimp -o build/archetype_fuzz
//   build/archetype_fuzz tests/engine/core/fuzz_corpus/archetype
// Inputs that crash go into tests/engine/core/fuzz_corpus/archetype/, which the tests replay.
#include "fuzz/document_inputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    document_inputs::archetype_input(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
