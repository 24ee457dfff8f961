// Runs one fuzz target, named by the first argument, over every file of the folders or files given after it; every
// target of tests/fuzz is linked into this one program (the build renames each target's entry point).
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cstring>

#include "fuzz/fuzz_targets.h"

// Leaks are checked at the end of every replay; what the program keeps on purpose is in tests/lsan.supp.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __lsan_default_options() { return "suppressions=" TOVRELS_LSAN_SUPPRESSIONS; }

namespace {
FuzzEntry target = nullptr;

int runFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target(data.data(), data.size());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (const FuzzTarget* t = fuzzTargets; t->name; ++t)
            if (std::strcmp(t->name, argv[1]) == 0)
                target = t->entry;
    }
    if (!target) {
        std::fprintf(stderr, "usage: %s TARGET [FOLDER|FILE]...; targets:", argv[0]);
        for (const FuzzTarget* t = fuzzTargets; t->name; ++t)
            std::fprintf(stderr, " %s", t->name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int failures = 0, runs = 0;
    // The empty input always runs.
    target(nullptr, 0);
    for (int i = 2; i < argc; ++i) {
        struct stat st {};
        if (stat(argv[i], &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            DIR* d = opendir(argv[i]);
            while (dirent* e = d ? readdir(d) : nullptr) {
                std::string name = e->d_name;
                if (name == "." || name == "..")
                    continue;
                failures += runFile(std::string(argv[i]) + "/" + name);
                ++runs;
            }
            if (d)
                closedir(d);
        } else {
            failures += runFile(argv[i]);
            ++runs;
        }
    }
    std::printf("replayed %d inputs\n", runs);
    return failures ? 1 : 0;
}
