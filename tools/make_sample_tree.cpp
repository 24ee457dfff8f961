// make_sample_tree DIR: writes the sample resource tree (generated worlds and every start-up file) into DIR.
#include <cstdio>
#include <exception>

#include "fixtures/sample_tree.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_tree DIR\n");
        return 2;
    }
    try {
        fixtures::writeSampleTree(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_tree: %s\n", e.what());
        return 1;
    }
    return 0;
}
