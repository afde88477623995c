// Loading a shared object, fetching entry points, freeing it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/library.h"

namespace {

TEST(Library, LoadFetchAndFree) {
    void* so = load_library(FP_AUDIO_LIBRARY_FILE);
    ASSERT_NE(so, nullptr) << library_error();
    EXPECT_NE(library_symbol(so, "BASS_Init"), nullptr);
    EXPECT_EQ(library_symbol(so, "BASS_NoSuchCall"), nullptr);
    EXPECT_NE(library_error(), "");
    EXPECT_EQ(library_symbol(nullptr, "BASS_Init"), nullptr);
    free_library(so);
    free_library(nullptr);
}

// A library cut short must be refused, not mapped: touching its missing
// pages would end the process with SIGBUS.
TEST(Library, WhatIsNoWholeLibraryDoesNotLoad) {
    std::ifstream in(FP_AUDIO_LIBRARY_FILE, std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 8192u);
    std::string path = testing::TempDir() + "/library_test_cut.so";
    for (size_t keep : {size_t{4}, size_t{64}, size_t{4096}, whole.size() / 2, whole.size() - 1}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, keep);
        EXPECT_EQ(load_library(path), nullptr) << "cut to " << keep << " bytes";
        EXPECT_NE(library_error(), "");
    }
    std::ofstream(path, std::ios::trunc) << "not an ELF object";
    for (const std::string& p : {path, path + ".missing", std::string()}) {
        EXPECT_EQ(load_library(p), nullptr) << p;
        EXPECT_NE(library_error(), "");
    }
    std::remove(path.c_str());
}

}  // namespace
