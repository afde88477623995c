// Loading the demo's data files: the folder they come from, refusals with
// their messages and exit codes.
#include "frame/demo_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/raw_image_writer.h"
#include "assets/scene_writer.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Builds small data folders on disk and hands them to the demo's loaders, then checks the exit
// code, the printed line and what was handed back. The image tests start from three files of
// exactly the size needed and then spoil or enlarge one. Each folder is new and is deleted with
// its contents when its variable goes out of scope, so no case sees files from another. The last
// test also changes the current folder of the whole process, and has to restore it before that
// deletion.
struct DataFolder {
    fs::path path;
    DataFolder() { path = make_temp_folder("demo_data_test"); }
    ~DataFolder() { fs::remove_all(path); }
    void image(const char* name, size_t pixels) const {
        RawImage image;
        image.indices.assign(pixels, 0);
        ASSERT_TRUE(write_raw_image_file((path / name).string().c_str(), image));
    }
    // Writes zero bytes with no regard to format, so a file can have a size that the image writer
    // would not produce.
    void bytes(const char* name, size_t count) const {
        std::FILE* f = std::fopen((path / name).string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (size_t i = 0; i < count; ++i) std::fputc(0, f);
        std::fclose(f);
    }
    // These sizes are the smallest accepted, so taking a single byte away is enough for a refusal.
    void good_images() const {
        image("titolo.raw", title_image_pixels);
        image("scroll.raw", scroller_image_pixels);
        image("creds.raw", credits_image_pixels);
    }
};

TEST(DemoDataTest, ImagesAreRefusedWithTheirNameAndReason) {
    struct Case {
        const char* broken;
        size_t bytes;  // ~0: the file is missing
        const char* message;
    };
    // The pixel count is what remains after the palette: 768 bytes leave 0 pixels, and 768 + 38400
    // - 1 bytes leave 38399.
    const Case cases[] = {
        {"titolo.raw", ~size_t{0}, "titolo.raw\" cannot be opened"},
        {"scroll.raw", 767, "scroll.raw\" is shorter than its 768-byte palette"},
        {"creds.raw", 768, "creds.raw\" holds 0 pixels; the credits layer reads 28160"},
        {"titolo.raw", 768 + title_image_pixels - 1,
         "titolo.raw\" holds 38399 pixels; the title layer reads 38400"},
        {"scroll.raw", 768 + scroller_image_pixels - 1, "the scroller layer reads 75000"},
    };
    for (const Case& c : cases) {
        DataFolder folder;
        folder.good_images();
        // The good file is removed in every case; it is written again only if the case gives a
        // size, so the ~0 case stays missing.
        fs::remove(folder.path / c.broken);
        if (c.bytes != ~size_t{0}) folder.bytes(c.broken, c.bytes);
        LayerImages images{};
        ::testing::internal::CaptureStdout();
        const int code = load_layer_images(folder.path.string(), images);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 3) << c.broken;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // The first line break must also be the last character, which proves one complete line.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
        // When only the scroller or credits file is broken the title file is good, yet it must not
        // be handed out: the load gives three images or none.
        EXPECT_EQ(images.title, nullptr);
    }
}

TEST(DemoDataTest, LargerImagesAreAccepted) {
    DataFolder folder;
    folder.good_images();
    // Five pixels too many show that the size is a lower bound. The slash added to the folder name
    // below must be accepted as well.
    folder.image("creds.raw", credits_image_pixels + 5);
    LayerImages images{};
    ASSERT_EQ(load_layer_images(folder.path.string() + "/", images), 0);
    EXPECT_NE(images.title, nullptr);
    EXPECT_NE(images.scroller, nullptr);
    EXPECT_NE(images.credits, nullptr);
    free_layer_images(images);
}

TEST(DemoDataTest, SceneIsLoadedAtSize512AndCompletedOrRefused) {
    DataFolder folder;
    Scene scene{};
    ::testing::internal::CaptureStdout();
    // The folder is still empty, so the scene file is missing. A refused scene has its own code,
    // 2, where images give 3.
    EXPECT_EQ(load_demo_scene(folder.path.string(), scene), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error in file: 5\n");

    SceneFile file;
    SceneFileMesh mesh;
    mesh.positions = {{-10, 0, 0}, {10, 0, 0}, {0, 4, 6}};
    mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.faces = {{0, 1, 2}};
    file.meshes.push_back(mesh);
    ASSERT_TRUE(write_scene_file((folder.path / "banana.3dr").string().c_str(), file));
    ASSERT_EQ(load_demo_scene(folder.path.string(), scene), 0);
    EXPECT_EQ(scene.model_size, 512);
    // The file was given no camera, so this one shows that the scene was completed after loading.
    EXPECT_EQ(scene.camera_count, 1);
    EXPECT_EQ(scene.meshes[0].visible, 1);
    EXPECT_NE(scene.light, nullptr);
    EXPECT_EQ(scene.width, 320);
    free_scene(scene);
}

// An install's layout (bin/ beside share/fixedpoint/) and a working folder,
// each holding some of the four files; the working folder is made current.
TEST(DemoDataTest, DataComesFromHereOrElseFromTheInstallBesideTheExecutable) {
    struct Case {
        std::vector<const char*> here, installed;
        bool want_installed;
    };
    const std::vector<const char*> all = {"titolo.raw", "scroll.raw", "creds.raw", "banana.3dr"};
    const Case cases[] = {
        {{}, all, true},   {{}, {"banana.3dr"}, true},   // then the loaders refuse the missing three there
        {all, all, false}, {{"creds.raw"}, all, false},  // some but not all here: still here, and refused
        {{}, {}, false},                                 // nowhere: the refusal names the file as before
    };
    // The old current folder is restored at the end of each pass, before root is deleted, so the
    // process is not left standing in a removed folder.
    const fs::path previous = fs::current_path();
    for (const Case& c : cases) {
        DataFolder root;
        // share/fixedpoint beside bin/ on Linux; on Windows the program's own folder.
        const fs::path bin = root.path / "install/bin";
        // lexically_normal folds any ".." by text alone, so it works before the folder exists.
        const fs::path installed = (bin / FP_DATA_FROM_EXECUTABLE).lexically_normal();
        fs::create_directories(root.path / "work");
        fs::create_directories(bin);
        fs::create_directories(installed);
        for (const char* name : c.here) root.bytes((std::string("work/") + name).c_str(), 1);
        // Joining an absolute path to another drops the left side, so the full name of an
        // installed file passes through bytes unchanged.
        for (const char* name : c.installed) root.bytes((installed / name).string().c_str(), 1);
        fs::current_path(root.path / "work");
        const std::string folder = demo_data_folder(bin.string());
        if (c.want_installed) {
            // The same file by both names (a folder named ".../bin/." is no
            // folder to Windows' stat).
            const char* file = c.installed.front();
            EXPECT_TRUE(fs::equivalent(fs::path(folder) / file, installed / file)) << folder;
        } else {
            // An empty name means the current folder. A single file found there, such as creds.raw
            // alone, is enough to prefer it to a complete install.
            EXPECT_EQ(folder, "");
        }
        EXPECT_EQ(demo_data_folder(""), "") << "without the executable's folder, here";
        fs::current_path(previous);
    }
}

}  // namespace
