// The platform layer: a library is loaded from an absolute path only, never searched for by name.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "fixtures/tempdir.h"
#include "lib/zurur/xplatform.h"

TEST(Platform, LibraryLoadsOnlyFromAnAbsolutePath) {
    fixtures::TempDir dir;
    // A real shared library planted under the start-up library's name in the working directory.
    std::filesystem::copy_file("/lib/x86_64-linux-gnu/libdl.so.2", dir.file("backtrace.dll"));
    fixtures::ScopedChdir here(dir.path());
    EXPECT_EQ(xt_load_library("backtrace.dll"), nullptr);
    EXPECT_EQ(xt_load_library("./backtrace.dll"), nullptr);
    EXPECT_EQ(xt_load_library(""), nullptr);
    EXPECT_EQ(xt_load_library(nullptr), nullptr);
    void* handle = xt_load_library(dir.file("backtrace.dll").c_str());
    EXPECT_NE(handle, nullptr);
    if (handle)
        dlclose(handle);
}
