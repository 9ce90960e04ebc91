// A fixture for the modules that load pictures from fixed paths under the working directory: each
// test runs in a fresh, empty directory, so a picture is there only when the test put it there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support.h"

class ScratchDirTest : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        home = std::filesystem::current_path();
        char pattern[] = "/tmp/quendravil-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        std::filesystem::current_path(scratch);
    }
    void TearDown() override {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(scratch);
    }
    // Puts a copy of a 32 x 32 PNG of the suite in tests/data at rel, making its folders.
    void PutPicture(const char* rel) {
        const std::filesystem::path to = scratch / rel;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(TestDataPath("pngsuite/basn6a08.png"), to,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::filesystem::path home;    // the working directory before the test
    std::filesystem::path scratch; // the test's own, removed with all it holds afterwards
};
