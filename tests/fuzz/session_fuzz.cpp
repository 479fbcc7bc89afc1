// libFuzzer entry for the session document loader; not part of the normal build. Build by hand:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -flifetime-dse=1 -I. -Itests \
//     tests/fuzz/session_fuzz.cpp $(ls engine/*/source/*.cpp game/*/source/*.cpp) \
//     -ljsoncpp -lglfw -lGLEW -lGL -limgui -lfreetype -lassimp -o build/session_fuzz
//   build/session_fuzz tests/engine/core/fuzz_corpus/session
// Inputs that crash go into tests/engine/core/fuzz_corpus/session/, which the tests replay.
#include "fuzz/document_inputs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    document_inputs::session_input(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
