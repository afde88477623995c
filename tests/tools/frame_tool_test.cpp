// fixedpoint-tools frame, run as a program on small data files made here.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/frame_size.h"
#include "assets/raw_image_writer.h"
#include "assets/scene_writer.h"
#include "frame/compose_frame.h"
#include "frame/demo_data.h"
#include "render/fixed_point.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Palette components run from 0 to 63 and reach the frame multiplied by four: 63 becomes 252, or
// 0xfc, in the byte of its channel. These three constants must match the entries that write_data
// stores.
constexpr uint32_t scroller_colour = 0x00fc0000;  // (63, 0, 0): blue 0, drawn
constexpr uint32_t title_colour = 0x0000fc00;     // (0, 63, 0)
constexpr uint32_t credits_colour = 0x000000fc;   // (0, 0, 63): red 0, drawn

// Scroller and title of one drawn colour; credits drawn in even columns and
// transparent in odd ones; one double-sided octahedron about the origin.
void write_data(const fs::path& folder) {
    // One image serves all three files: the palette is set once, and only the indices change
    // between writes.
    RawImage image;
    set_raw_palette_entry(image, 1, 63, 0, 0);
    set_raw_palette_entry(image, 2, 0, 63, 0);
    set_raw_palette_entry(image, 3, 0, 0, 63);
    set_raw_palette_entry(image, 4, 63, 63, 63);
    image.indices.assign(scroller_image_pixels, 1);
    ASSERT_TRUE(write_raw_image_file((folder / "scroll.raw").c_str(), image));
    image.indices.assign(title_image_pixels, 2);
    ASSERT_TRUE(write_raw_image_file((folder / "titolo.raw").c_str(), image));
    image.indices.resize(credits_image_pixels);
    // Index parity equals column parity because a credits row is 256 pixels wide, an even number.
    // Entry 4, with red at 63, is the transparent one.
    for (int i = 0; i < credits_image_pixels; ++i) image.indices[i] = i % 2 == 0 ? 3 : 4;
    ASSERT_TRUE(write_raw_image_file((folder / "creds.raw").c_str(), image));

    SceneFileMesh mesh;
    // Vertices come in opposite pairs, 0 and 1 on x, 2 and 3 on y, 4 and 5 on z, so a face takes
    // one index from each pair. Every position has length one, which lets the same list serve as
    // the normals.
    mesh.positions = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    mesh.normals = mesh.positions;
    for (uint32_t x : {0u, 1u})
        for (uint32_t y : {2u, 3u})
            for (uint32_t z : {4u, 5u}) {
                // Both windings of each of the eight faces go in, 16 triangles in all, so the
                // object is drawn whichever way a face turns.
                mesh.faces.push_back({x, y, z});
                mesh.faces.push_back({x, z, y});
            }
    SceneFile file;
    file.meshes.push_back(mesh);
    ASSERT_TRUE(write_scene_file((folder / "banana.3dr").c_str(), file));
}

std::vector<uint8_t> read_file(const fs::path& path) {
    // A file that cannot be opened reads as empty, so a missing output shows up in the callers'
    // size or content checks.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The background the frame shows where nothing covers it.
uint32_t background(int x, int y, int32_t music_start_tick, int32_t layer_tick) {
    // The shift rounds down, so an odd tick gives offsets of unequal size: layer tick 257 gives a
    // = -129 and b = 128. Pixel (0, 0) then has v = (-129 ^ 128) & 15 = 15, which is white. With a
    // start tick of 0 the pattern stands still.
    const int32_t a = music_start_tick ? (-layer_tick) >> 1 : 0, b = music_start_tick ? layer_tick >> 1 : 0;
    const int v = ((x + a) ^ (y + b)) & 15;
    return v < 7 ? 0 : v == 7 ? 0x070707 : 0xffffff;
}

// Each test gets its own folder of freshly written data, so a test may damage or delete files
// without touching another.
class FrameToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = make_temp_folder("frame_tool_test");
        // A fatal failure here or inside write_data keeps the test body from running; TearDown
        // runs all the same.
        ASSERT_FALSE(folder.empty());
        write_data(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the tool in the data folder; returns its exit code, output in `output`.
    int run(const std::string& args) {
        // The arguments reach the shell unquoted, so a caller can put quotes of its own around a
        // value with blanks. Changing folder first makes relative --out paths land among the data
        // files.
        const std::string command = "cd '" + folder.string() + "' && '" FIXEDPOINT_TOOLS "' frame " + args +
                                    " >'" + (folder / "output.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        output.clear();
        const std::vector<uint8_t> text = read_file(folder / "output.txt");
        output.assign(text.begin(), text.end());
        // std::system returns a wait status, not an exit code, so the code has to be extracted.
        // The -1 matches none of the codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The folder's images and scene, loaded as the demo loads them (quietly).
    void load_data(LayerImages& images, Scene& scene) {
        ::testing::internal::CaptureStdout();
        // Both results are kept until the capture has ended, because an assertion that returned
        // earlier would leave standard output captured.
        const int images_code = load_layer_images(folder.string(), images);
        const int scene_code = load_demo_scene(folder.string(), scene);
        ::testing::internal::GetCapturedStdout();
        // A failed assertion leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(images_code, 0);
        ASSERT_EQ(scene_code, 0);
    }
    std::vector<uint32_t> read_bin(const char* name) {
        const std::vector<uint8_t> bytes = read_file(folder / name);
        // This check cannot be a fatal one, since those need a function returning void. After a
        // mismatch the vector simply has as many pixels as the file holds.
        EXPECT_EQ(bytes.size(), 4u * frame_pixels);
        std::vector<uint32_t> pixels(bytes.size() / 4);
        // Pixels are stored lowest byte first: 00 00 fc 00 becomes 0x00fc0000. The top byte is
        // widened before its shift so that it cannot run into the sign bit of an int.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                        uint32_t{bytes[4 * i + 3]} << 24;
        return pixels;
    }

    fs::path folder;
    std::string output;
};

TEST_F(FrameToolTest, WholeFrameForGivenClocks) {
    // layer_tick 257: the title hides below the frame, the scroller covers columns 64..319; the
    // credits lie whole at columns 32..287; order 3, row 4.
    ASSERT_EQ(run("--tick 300 --position 0x00040003 --start-tick 43 --out frame.bin"), 0) << output;
    const std::vector<uint32_t> frame = read_bin("frame.bin");
    ASSERT_EQ(frame.size(), size_t{frame_pixels});
    auto at = [&](int x, int y) { return frame[frame_width * y + x]; };

    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 64; ++x) ASSERT_EQ(at(x, y), background(x, y, 43, 257)) << x << "," << y;
        for (int x = 64; x < frame_width; ++x) ASSERT_EQ(at(x, y), scroller_colour) << x << "," << y;
    }
    // Only even columns are checked, as the odd ones are transparent and may show the object or
    // the background.
    for (int y = 45; y < 155; ++y)
        for (int x = 32; x < 288; x += 2) ASSERT_EQ(at(x, y), credits_colour) << x << "," << y;
    // Columns 31 and 288 lie just outside the credits, and row 30 is the first one below the
    // scroller.
    for (int x : {0, 31, 288, 319})
        for (int y : {30, 100, 199}) EXPECT_EQ(at(x, y), background(x, y, 43, 257)) << x << "," << y;
    // The object shows through the credits' transparent columns at the centre.
    const uint32_t centre = at(161, 100);
    // The object's shade is not fixed here; the test only rules out the two other things that
    // could appear at this pixel.
    EXPECT_NE(centre, background(161, 100, 43, 257));
    EXPECT_NE(centre, credits_colour);
    int title_pixels = 0;
    for (uint32_t p : frame) title_pixels += p == title_colour;
    EXPECT_EQ(title_pixels, 0);

    // The same frame composed here from the same files: the clocks reached it as given.
    init_sine_table();
    LayerImages images{};
    Scene scene{};
    ASSERT_NO_FATAL_FAILURE(load_data(images, scene));
    std::vector<uint32_t> here(frame_pixels);
    auto depth = std::make_unique<uint32_t[]>(frame_pixels);
    // The last clock is the layer tick, 300 - 43 = 257, which the tool has to work out for itself
    // from its arguments.
    compose_frame(here.data(), depth.get(), scene, images, FrameClocks{300, 0x00040003, 43, 257});
    EXPECT_TRUE(frame == here);
    free_scene(scene);
    free_layer_images(images);
}

// The demo keeps its depth buffer and clears only the box the last frame
// wrote: frame after frame, through the music's start and the object's
// motion, pixels and depth entries are those of a whole clear.
TEST_F(FrameToolTest, KeptDepthBufferGivesTheFramesOfWholeClears) {
    init_sine_table();
    LayerImages images{};
    Scene scene{};
    ASSERT_NO_FATAL_FAILURE(load_data(images, scene));
    std::vector<uint32_t> a(frame_pixels), b(frame_pixels);
    auto kept_entries = std::make_unique<uint32_t[]>(frame_pixels);
    auto whole_entries = std::make_unique<uint32_t[]>(frame_pixels);
    // The box starts as the whole frame, so the first composition clears every entry. The same
    // object must then go through all the frames, since it carries the box from one to the next.
    DepthBuffer kept{kept_entries.get(), whole_frame};
    for (int32_t tick = 0; tick < 2000; tick += 37) {
        // Ticks go up in steps of 37, so the music starts between 666 and 703. There the layer
        // tick drops from 666 to 3.
        const int32_t start = tick >= 700 ? 700 : 0;
        const FrameClocks clocks{tick, start ? 0x00030002u : 0u, start, tick - start};
        compose_frame(a.data(), kept, scene, images, clocks);
        compose_frame(b.data(), whole_entries.get(), scene, images, clocks);
        ASSERT_TRUE(a == b) << "tick " << tick;
        // Entries are compared over the whole frame, so a stale depth left outside the cleared box
        // fails even when the pixels agree.
        ASSERT_TRUE(std::equal(kept.entries, kept.entries + frame_pixels, whole_entries.get()))
            << "tick " << tick;
    }
    free_scene(scene);
    free_layer_images(images);
}

TEST_F(FrameToolTest, TitleAndNoMusicLayersBeforeTheStart) {
    // layer_tick 128 with a start tick: the title covers columns 0..159 of rows 111..160.
    ASSERT_EQ(run("--tick 1128 --position 1 --start-tick 1000 --out title.bin"), 0) << output;
    const std::vector<uint32_t> title = read_bin("title.bin");
    // These are the first and last pixels of the title's rectangle, followed by the one just past
    // its right edge.
    EXPECT_EQ(title[frame_width * 111 + 0], title_colour);
    EXPECT_EQ(title[frame_width * 160 + 159], title_colour);
    EXPECT_NE(title[frame_width * 160 + 160], title_colour);
    // start tick 0: no scroller or title, whatever the position.
    ASSERT_EQ(run("--data . --tick 1128 --position 0x3 --start-tick 0 --out none.bin"), 0) << output;
    const std::vector<uint32_t> none = read_bin("none.bin");
    // Row 0 is where the scroller would lie, so plain background across it shows that layer is
    // absent. Both offsets are 0 here, which leaves v = x & 15.
    for (int x = 0; x < frame_width; ++x) ASSERT_EQ(none[x], background(x, 0, 0, 1128)) << x;
    EXPECT_EQ(std::count(none.begin(), none.end(), title_colour), 0);
}

TEST_F(FrameToolTest, PngAndPpmHoldTheSamePixels) {
    ASSERT_EQ(run("--tick 13 --position 0 --start-tick 0 --out f.bin"), 0) << output;
    ASSERT_EQ(run("--tick 13 --position 0 --start-tick 0 --out f.ppm"), 0) << output;
    ASSERT_EQ(run("--tick 13 --position 0 --start-tick 0 --out f.png"), 0) << output;
    const std::vector<uint32_t> pixels = read_bin("f.bin");
    std::vector<uint8_t> rgb;
    // The unused top byte is dropped and the rest goes out as red, green, blue: 0x00fc0000 gives
    // fc 00 00.
    for (uint32_t p : pixels) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});

    const std::vector<uint8_t> ppm = read_file(folder / "f.ppm");
    const std::string header =
        "P6\n" + std::to_string(frame_width) + " " + std::to_string(frame_height) + "\n255\n";
    // The sizes must agree before the header is sliced off and the pixels compared, or those reads
    // could pass the end of the file's bytes.
    ASSERT_EQ(ppm.size(), header.size() + rgb.size());
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + header.size()), header);
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), ppm.begin() + header.size()));

    png_image png{};
    // libpng needs the version set before reading begins. The format is chosen between the two
    // read calls, and PNG_IMAGE_SIZE depends on it, so the buffer can only be sized afterwards.
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, (folder / "f.png").c_str()));
    EXPECT_EQ(png.width, static_cast<uint32_t>(frame_width));
    EXPECT_EQ(png.height, static_cast<uint32_t>(frame_height));
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, decoded.data(), 0, nullptr));
    EXPECT_EQ(decoded, rgb);
}

TEST_F(FrameToolTest, RefusesBadArgumentsAndBadData) {
    const char* usage_errors[] = {
        "--position 0 --start-tick 0 --out f.bin",                     // no tick
        "--tick 1 --position 0x --start-tick 0 --out f.bin",           // empty hex
        "--tick 1 --position 0x1FFFFFFFF --start-tick 0 --out f.bin",  // beyond 32 bits
        "--tick 1x --position 0 --start-tick 0 --out f.bin",
        // Numbers are the whole text: no blank before or after, no '+'.
        "--tick ' 5' --position 0 --start-tick 0 --out f.bin",
        "--tick '5 ' --position 0 --start-tick 0 --out f.bin",
        "--tick +5 --position 0 --start-tick 0 --out f.bin",
        "--tick -- --position 0 --start-tick 0 --out f.bin",
        "--tick 1 --position -0x --start-tick 0 --out f.bin",
        "--tick 1 --position 0x+1 --start-tick 0 --out f.bin",
        "--tick 1 --position 0 --start-tick 99999999999999999999999 --out f.bin",
        "--tick 1 --position 0 --start-tick 0 --out f.jpg",
        "--tick 1 --position 0 --start-tick 0 --out",
        "--tick 1 --position 0 --start-tick 0 --out f.bin --colour red",
    };
    // Bad arguments give exit code 2 with the usage text, while unusable data, tested further
    // down, gives 1.
    for (const char* args : usage_errors) {
        EXPECT_EQ(run(args), 2) << args;
        EXPECT_NE(output.find("usage"), std::string::npos) << args;
    }
    // A minus, and 0x in either case, are taken.
    EXPECT_EQ(run("--tick -13 --position 0X1f --start-tick -0x7fffffff --out g.bin"), 0) << output;
    // The file keeps 868 bytes: 768 ahead of the pixels and then 100 pixels, the count the message
    // must report.
    fs::resize_file(folder / "creds.raw", 768 + 100);
    EXPECT_EQ(run("--tick 1 --position 0 --start-tick 0 --out f.bin"), 1);
    EXPECT_NE(output.find("creds.raw\" holds 100 pixels"), std::string::npos) << output;
    fs::remove(folder / "banana.3dr");
    EXPECT_EQ(run("--data missing --tick 1 --position 0 --start-tick 0 --out f.bin"), 1);
    EXPECT_NE(output.find("titolo.raw\" cannot be opened"), std::string::npos) << output;
    // Every refused run that named an output used f.bin or f.jpg and the accepted one wrote g.bin,
    // so an f.bin here could only come from a refused run.
    EXPECT_FALSE(fs::exists(folder / "f.bin"));
}

}  // namespace
