// fixedpoint-tools raw, png, scene and scene-info, run as a program: a PNG
// card and an OBJ cube made here become the demo's data, and the frame tool
// draws them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/frame_size.h"
#include "content/convert/layer_format.h"
#include "content/convert/png_reader.h"
#include "tests/support/png_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error, because the iterators of a
// failed stream are at their end from the start. Callers check the tool's exit code first.
std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and is
// whole before the tool is started on it.
void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Green on the left half, transparent on the right.
void write_card(const fs::path& path, int width, int height) {
    // With a width of 10, columns 0 to 4 are opaque green and columns 5 to 9 have alpha 0. Every
    // row is the same, so only the column decides what a test should see.
    write_file(path, png_fixture::encode(png_fixture::rgba(width, height, [=](int x, int) {
                   return std::array<uint8_t, 4>{0, 200, 0, static_cast<uint8_t>(x < width / 2 ? 255 : 0)};
               })));
}

// The eight corners run with x changing fastest, then y, then z, and faces count them from 1. Each
// of the six quads is wound so that its normal points outward: 1 3 4 2 gives -z, for one. Split
// into triangles they make the 12 faces that scene and scene-info report, and the winding check
// expects none of them turned round.
const char cube_obj[] =
    "v -1 -1 -1\nv 1 -1 -1\nv -1 1 -1\nv 1 1 -1\nv -1 -1 1\nv 1 -1 1\nv -1 1 1\nv 1 1 1\n"
    "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";

class ImportCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = make_temp_folder("import_commands_test");
        // An empty path must stop the set-up here, since joining "data" to it would name a folder
        // in the current directory instead.
        ASSERT_FALSE(folder.empty());
        fs::create_directory(folder / "data");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the tool in the folder; returns its exit code, output in `output`.
    int run(const std::string& args) {
        // The command first enters the folder, so tests can give bare file names. The folder and
        // tool paths stand in single quotes, which keeps spaces in them whole. 2>&1 comes after
        // the redirection to the file, so that errors land in the same text as normal output.
        const std::string command = "cd '" + folder.string() + "' && '" FIXEDPOINT_TOOLS "' " + args + " >'" +
                                    (folder / "output.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::vector<uint8_t> text = read_file(folder / "output.txt");
        output.assign(text.begin(), text.end());
        // A shell ended by a signal gives -1, which no test expects as an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
    std::string output;
};

TEST_F(ImportCommandsTest, ConvertedCubeAndCardsShowInAFrame) {
    // The title's picture is title_frames times as high as one frame, so the card has to cover
    // that whole height; the other two layers are single pictures.
    write_card(folder / "title.png", title_width, title_height * title_frames);
    write_card(folder / "scroll.png", scroller_width, scroller_height);
    write_card(folder / "creds.png", credits_width, credits_height);
    std::ofstream(folder / "cube.obj") << cube_obj;
    ASSERT_EQ(run("raw title.png data/titolo.raw --layer title"), 0) << output;
    EXPECT_NE(output.find("PSNR against the projected input"), std::string::npos) << output;
    ASSERT_EQ(run("raw scroll.png data/scroll.raw --layer scroller --dither"), 0) << output;
    ASSERT_EQ(run("raw creds.png data/creds.raw --layer credits"), 0) << output;
    // The three layers and this scene go to the file names the frame command looks for in its data
    // folder, so all four must exist before the first frame is drawn.
    ASSERT_EQ(run("scene cube.obj data/banana.3dr"), 0) << output;
    EXPECT_NE(output.find("cube.obj: 1 mesh, 8 vertices, 12 faces"), std::string::npos) << output;
    ASSERT_EQ(run("scene-info data/banana.3dr"), 0) << output;
    EXPECT_NE(output.find("8 vertices, 12 faces"), std::string::npos) << output;
    EXPECT_NE(output.find("winding against the normals: 0 of 12 faces"), std::string::npos) << output;

    // Before the music and after the credits have passed: only the cube over the background.
    ASSERT_EQ(run("frame --data data --tick 700 --position 0 --start-tick 0 --out frame.png"), 0) << output;
    PngPicture frame;
    std::string error;
    ASSERT_TRUE(read_png_file((folder / "frame.png").string(), frame, &error)) << error;
    // The pixel lookups below use frame_width as the length of a row, so a picture of another
    // width would be read at the wrong places.
    ASSERT_EQ(frame.width, frame_width);
    // A pixel counts as grey when red, green and blue are equal; alpha is not looked at. The
    // lambda refers to frame itself, four bytes to a pixel.
    const auto grey = [&](int x, int y) {
        const uint8_t* p = &frame.rgba[4 * (y * frame_width + x)];
        return p[0] == p[1] && p[1] == p[2];
    };
    EXPECT_FALSE(grey(frame_width / 2, frame_height / 2));  // lit in the light's colour
    // Two opposite corners show the bare background, which has no tint, so colour at the centre
    // must come from the cube.
    EXPECT_TRUE(grey(0, 0));
    EXPECT_TRUE(grey(frame_width - 1, frame_height - 1));

    // After the music has started, the title's and scroller's green half shows.
    ASSERT_EQ(run("frame --data data --tick 1200 --position 0x00000001 --start-tick 1000 --out music.png"), 0)
        << output;
    ASSERT_TRUE(read_png_file((folder / "music.png").string(), frame, &error)) << error;
    const uint8_t* top = &frame.rgba[4 * (5 * frame_width + 300)];  // scroller row 5, source column 180
    // Source column 180 has to lie in the card's opaque left half for the green to show here.
    EXPECT_EQ(top[0], 0);
    // The green of 200 loses its low bits on the way through six bits, so the test expects the
    // rounded value and not 200. The largest a channel can show this way is 4 * 63 = 252.
    EXPECT_EQ(top[1], 4 * to_6bit(200));  // the loader shows a 6-bit intensity times 4
}

// The first conversion may choose its own colours, but the second must take over the palette the
// PNG carries. Choosing again could reorder the colours and change the bytes even where the
// picture looks the same.
TEST_F(ImportCommandsTest, RawToPngToRawIsIdentical) {
    write_card(folder / "creds.png", credits_width, credits_height);
    ASSERT_EQ(run("raw creds.png a.raw --layer credits"), 0) << output;
    ASSERT_EQ(run("png a.raw a.png --layer credits"), 0) << output;
    ASSERT_EQ(run("raw a.png b.raw --layer credits"), 0) << output;
    EXPECT_NE(output.find("the picture's own palette"), std::string::npos) << output;
    EXPECT_EQ(read_file(folder / "a.raw"), read_file(folder / "b.raw"));
}

TEST_F(ImportCommandsTest, RefusalsLeaveNothingBehind) {
    write_card(folder / "small.png", 10, 10);
    std::ofstream(folder / "points.obj") << "v 0 0 0\nv 1 0 0\n";
    std::ofstream(folder / "bad.3dr") << "not a scene at all";
    // Code 1 stands for an input that is refused and 2 for a wrong command line. not_written is
    // null for scene-info, which has no output file.
    struct Case {
        const char* args;
        int code;
        const char* message;
        const char* not_written;
    } cases[] = {
        {"raw small.png out.raw --layer credits", 1, "small.png is 10x10; the credits layer takes 256x110",
         "out.raw"},
        {"raw small.png out.raw", 2, "usage:", "out.raw"},
        {"raw missing.png out.raw --layer title", 1, "cannot be opened", "out.raw"},
        {"png small.png out.png --layer title", 1, "shorter than its 768-byte palette", "out.png"},
        {"scene points.obj out.3dr", 1, "contains no faces", "out.3dr"},
        {"scene-info bad.3dr", 1, "error in file: -", nullptr},
        {"scene-info missing.3dr", 1, "error in file: 5: the file cannot be opened", nullptr},
    };
    // The cases share one folder, and several name out.raw, so none of them may write it. The
    // conversions that do succeed come after this loop for the same reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), c.code);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        if (c.not_written) {
            EXPECT_FALSE(fs::exists(folder / c.not_written));
            // Output under the temporary name must be gone too, not just the finished file.
            EXPECT_FALSE(fs::exists(folder / (std::string(c.not_written) + ".part")));
        }
    }
    // A fitted picture converts; a square stretched to the credits' 256 x 110
    // is warned about, cropped or padded it is not.
    EXPECT_EQ(run("raw small.png out.raw --layer credits --fit stretch"), 0) << output;
    EXPECT_NE(output.find("scaled to fit"), std::string::npos) << output;
    // From 10x10 to 256x110 the width grows 25.6 times and the height 11 times; 25.6 / 11 is about
    // 2.3.
    EXPECT_NE(output.find("warning: stretching changes the picture's shape 2.3x"), std::string::npos)
        << output;
    // Both modes scale width and height alike, so the shape is kept and no warning is due.
    for (const char* mode : {"crop", "pad"}) {
        EXPECT_EQ(run(std::string("raw small.png out.raw --layer credits --fit ") + mode), 0) << output;
        EXPECT_EQ(output.find("warning"), std::string::npos) << mode << ": " << output;
    }
    // An unknown mode is an error in the command line, hence 2 and not 1.
    EXPECT_EQ(run("raw small.png out.raw --layer credits --fit squash"), 2) << output;
}

}  // namespace
