// The fuzzer's kept inputs (seeds and regression cases) through the parser in
// the ordinary builds, so that the sanitizer run of the unit tests sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "assets/scene_loader.h"

namespace {

TEST(SceneFuzzInputs, EveryKeptInputLoadsOrIsRefused) {
    int inputs = 0;
    for (const char* folder : {"corpus/scene", "regressions/scene"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(FP_FUZZ_DIR) / folder)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            // An exact-length copy: a read past the end shows under the address sanitizer.
            const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
            std::copy(bytes.begin(), bytes.end(), exact.get());
            for (int32_t size : {512, 0}) {
                Scene scene{};
                const int result = parse_scene(exact.get(), bytes.size(), scene, size);
                EXPECT_TRUE(result == 0 ||
                            (result <= scene_error_short_file && result >= scene_error_unmeasurable))
                    << result;
                free_scene(scene);
            }
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
