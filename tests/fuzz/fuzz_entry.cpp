// The libFuzzer entry of every loader: one program, run under the name <loader>_fuzz (level_fuzz,
// tree_fuzz, mesh_fuzz, ...; the links and the list are in tests/fuzz/CMakeLists.txt), which
// picks the loader's input function by the name it was started as. Every target runs the same
// input function the corpus replay test runs (fuzz/loader_inputs.h).
#include "fuzz/loader_inputs.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
struct Loader
{
    std::string_view m_program;
    void (*m_input)(std::string_view);
};

#define ZELK_FUZZ_LOADER(loader) Loader{#loader "_fuzz", loader_inputs::loader##_input},
constexpr Loader loaders[] = {
#include "fuzz_loaders.inc"
};
#undef ZELK_FUZZ_LOADER

void (*chosen_input)(std::string_view) = nullptr;
} // namespace

// Chooses the loader by the program's name (its last path component).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::string_view program = (*argc > 0 && (*argv)[0] != nullptr) ? (*argv)[0] : "";
    if (const std::size_t slash = program.rfind('/'); slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    for (const Loader& loader : loaders)
        if (loader.m_program == program)
            chosen_input = loader.m_input;
    if (chosen_input == nullptr)
    {
        std::string names;
        for (const Loader& loader : loaders)
            names.append(" ").append(loader.m_program);
        std::fprintf(stderr, "fuzz: \"%.*s\" names no loader; run one of:%s\n",
                     static_cast<int>(program.size()), program.data(), names.c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    chosen_input(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
