// Replays a fuzz target's seed inputs through its entry, built with the project's own compiler and no fuzzer: each
// file of the folders (or each file) given is handed to LLVMFuzzerTestOneInput once, in name order. The entry
// aborts on what it must not let through, so a fault of a seed fails the run; so does finding no seed at all.
//   fuzz_seed_replay <seed folder or file>...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

std::vector<std::filesystem::path> seedFiles(int argc, char **argv)
{
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given(argv[i]);
        if (std::filesystem::is_directory(given)) {
            for (const auto &entry : std::filesystem::directory_iterator(given)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
        } else if (std::filesystem::is_regular_file(given)) {
            files.push_back(given);
        } else {
            std::fprintf(stderr, "no seed at %s\n", given.c_str());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::filesystem::path> files = seedFiles(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "no seed inputs to replay\n");
        return 1;
    }
    for (const std::filesystem::path &file : files) {
        std::ifstream input(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        if (!input.good() && !input.eof()) {
            std::fprintf(stderr, "%s could not be read\n", file.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("%zu seed inputs replayed\n", files.size());
    return 0;
}
