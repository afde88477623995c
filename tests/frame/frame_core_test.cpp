// The frame core: opened from a folder, refusing as the demo does, and
// reloading one data file at a time without losing the last good data.
#include "frame/frame_core.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/frame_size.h"
#include "assets/raw_image_writer.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// layer_tick 257: the credits card lies whole at columns 32..287, rows 45..154.
constexpr FrameClocks credits_clocks{300, 0x00040003, 43, 257};

// Gives each test its own copy of the demo's data files, so that they can be cut or replaced
// without touching the originals.
struct CoreFolder : ::testing::Test {
    void SetUp() override {
        folder = make_temp_folder("frame_core_test");
        // An empty name would make the copies below land in the current folder, so the set-up
        // stops here.
        ASSERT_FALSE(folder.empty());
        for (const DataFile file : data_files)
            fs::copy_file(fs::path(FP_DATA_DIR) / data_file_name(file), folder / data_file_name(file));
    }
    void TearDown() override {
        // This also runs after a refused opening, so closing has to accept a core that holds
        // nothing.
        close_frame_core(core);
        fs::remove_all(folder);
    }
    // Shortens the copy in place and keeps its leading bytes; 100 bytes end inside the 768-byte
    // palette.
    void cut(DataFile file, uintmax_t size) const { fs::resize_file(folder / data_file_name(file), size); }
    std::vector<uint32_t> frame(const FrameClocks& clocks) {
        std::vector<uint32_t> pixels(frame_pixels);
        compose_frame(core, clocks, pixels.data());
        return pixels;
    }
    fs::path folder;
    FrameCore core{};
};

TEST_F(CoreFolder, ReloadKeepsTheLastGoodDataUntilTheFileIsMended) {
    ASSERT_EQ(open_frame_core(core, folder.string()), 0);
    const std::vector<uint32_t> first = frame(credits_clocks);

    std::string refusal;
    cut(DataFile::credits, 100);
    // A reload hands its message back in refusal, whereas opening prints it.
    EXPECT_EQ(reload_data_file(core, folder.string(), DataFile::credits, refusal), image_refused_exit_code);
    EXPECT_NE(refusal.find("creds.raw\" is shorter than its 768-byte palette"), std::string::npos) << refusal;
    cut(DataFile::scene, 10);
    EXPECT_EQ(reload_data_file(core, folder.string(), DataFile::scene, refusal), scene_refused_exit_code);
    EXPECT_EQ(refusal.rfind("error in file: ", 0), 0u) << refusal;
    // One comparison after both refusals covers the old card and the old scene together.
    EXPECT_EQ(frame(credits_clocks), first);

    // A new card, one colour with its red byte 0: drawn over the whole card.
    RawImage card;
    // Palette levels end at 63 and are multiplied by 4 on the way to the frame: green 63 becomes
    // 252, the 0xfc checked below.
    set_raw_palette_entry(card, 0, 0, 63, 0);
    card.indices.assign(credits_image_pixels, 0);
    ASSERT_TRUE(write_raw_image_file((folder / "creds.raw").string().c_str(), card));
    EXPECT_EQ(reload_data_file(core, folder.string(), DataFile::credits, refusal), 0);
    const std::vector<uint32_t> mended = frame(credits_clocks);
    // The card's first and last pixels, (32, 45) and (287, 154), prove its full extent.
    EXPECT_EQ(mended[frame_width * credits_top + 32], 0x0000fc00u);
    EXPECT_EQ(mended[frame_width * (credits_top + credits_height - 1) + 287], 0x0000fc00u);
    // Outside the card nothing may differ from the first frame, so the reload changed the credits
    // image alone.
    for (int y = 0; y < frame_height; ++y) {
        for (int x = 0; x < frame_width; ++x) {
            const bool on_card = y >= credits_top && y < credits_top + credits_height && x >= 32 && x < 288;
            if (on_card) continue;
            ASSERT_EQ(mended[frame_width * y + x], first[frame_width * y + x]) << x << "," << y;
        }
    }
}

TEST_F(CoreFolder, ARefusedOpeningLeavesTheCoreClosed) {
    cut(DataFile::scene, 10);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(open_frame_core(core, folder.string()), scene_refused_exit_code);
    EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("error in file: ", 0), 0u);
    // The three images are intact here and only the scene is refused, yet the core must not keep
    // any part of a failed opening.
    EXPECT_EQ(core.images.title, nullptr);
    EXPECT_EQ(core.depth_entries, nullptr);
}

}  // namespace
