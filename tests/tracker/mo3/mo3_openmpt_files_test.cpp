// libopenmpt's own test modules (from Debian's source package, fetched by
// scripts/fetch-openmpt-tests): each is carried PCM-identically or refused
// by name, and nothing is written for a refusal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tracker/mo3/mo3_file.h"

using namespace mo3;

TEST(Mo3OpenmptFiles, CarriedOrRefusedByName) {
    struct Case {
        const char* file;
        const char* refusal;  // "" when it is carried
    };
    const Case cases[] = {
        {"test.xm", ""},
        {"test.s3m", ""},
        // libopenmpt plays it in ProTracker mode, which an MO3 cannot ask for.
        {"test.mod", "ProTracker mode"},
        {"test.mptm", "OpenMPT MPTM file"},
    };
    const std::string folder = FP_OPENMPT_TESTS;
    if (!std::ifstream(folder + "/test.xm").good()) {
        if (std::getenv("CI")) FAIL() << folder << " is missing: CI runs scripts/fetch-openmpt-tests first";
        GTEST_SKIP() << folder << " is missing: scripts/fetch-openmpt-tests fetches libopenmpt's test files";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = testing::TempDir() + "/openmpt_" + c.file + ".mo3";
        std::remove(out.c_str());
        Mo3Report report;
        const std::string problem = convert_to_mo3(folder + "/" + c.file, out, Mo3Options{}, report);
        if (*c.refusal == 0) {
            EXPECT_EQ(problem, "");
            EXPECT_TRUE(std::ifstream(out).good());
        } else {
            EXPECT_NE(problem.find(c.refusal), std::string::npos) << problem;
            EXPECT_FALSE(std::ifstream(out).good());
        }
        std::remove(out.c_str());
    }
}
