// fixedpoint-tools scene on damaged and hostile model files: each ends
// within its limit with one line and exit 1 (or converts), never a crash or
// a hang of the tool, and a refused file leaves nothing in the folder.
// FP_MUTANTS_DIR=FOLDER keeps the mutants there, to run another build on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "platform/os/sanitizer.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The table below spells this number out in "took longer than 2 s", so the two have to change
// together.
constexpr int time_limit = 2;  // seconds, for the model library's child

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The file has three vertices, numbered 0 to 2: an index of 2 makes a sound triangle, while 7
// points past the last vertex. The numbers are copied as they lie in memory, which matches the
// header's byte order on a little-endian machine.
std::string binary_ply_with_index(uint32_t index) {
    std::string text =
        "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
        "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    text.append(reinterpret_cast<const char*>(corners), sizeof corners);
    const uint32_t face[3] = {0, 1, index};
    // The face list starts with its length in one byte, as "list uchar int" declares, followed by
    // three four-byte indices.
    text += '\3';
    text.append(reinterpret_cast<const char*>(face), sizeof face);
    return text;
}

// Binary STL is an 80-byte header, a four-byte count and 50 bytes for each triangle, here 80 + 4 +
// 12 * 50 = 684 bytes. The header is filled with spaces so that it does not begin with "solid",
// the word that opens the text form.
std::string binary_stl_box() {
    const auto corners = model_fixture::box_corners(1, 1, 1);
    std::string text(80, ' ');
    // The count must equal what the loop writes: two triangles for each quad of the box.
    const uint32_t count = 12;
    text.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& q : model_fixture::box_quads)
        for (const auto& t : {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
            // The first three floats are the normal and stay zero. Corner c starts at 3 + 3 * c,
            // so the y of the last corner is values[10].
            float values[12] = {};
            for (int c = 0; c < 3; ++c)
                for (int a = 0; a < 3; ++a) values[3 + 3 * c + a] = static_cast<float>(corners[t[c]][a]);
            text.append(reinterpret_cast<const char*>(values), sizeof values);
            // Two attribute bytes close each record; without them every later triangle would be
            // read from the wrong offset.
            text.append(2, '\0');
        }
    return text;
}

// A triangle whose buffer lies at `uri`.
std::string gltf_with_buffer(const std::string& uri) {
    // The buffer must hold 36 bytes: three corners of three four-byte floats. The uri goes into
    // the JSON as it is, so it may not contain quotes or backslashes.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
"buffers":[{"byteLength":36,"uri":")" +
           uri + R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}]})";
}

// Builds a chain in which each node has the next as its only child and the last holds the mesh. A
// depth of 3 gives children 1, children 2, mesh 0, so a reader that descends by recursion goes as
// deep as the chain is long.
std::string gltf_nested_nodes(int depth) {
    std::string nodes;
    for (int i = 0; i < depth; ++i)
        nodes += (i ? "," : "") + (i + 1 < depth ? "{\"children\":[" + std::to_string(i + 1) + "]}"
                                                 : std::string("{\"mesh\":0}"));
    const std::string box = model_fixture::gltf_box(0);
    // Everything from "cameras" to the end is borrowed from the box fixture, which must therefore
    // keep that key after its nodes. If it were missing, substr would throw.
    const std::string tail = box.substr(box.find("\"cameras\""));
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)" + nodes + "]," + tail;
}

// All faces use the same ring of corners, so the work grows with corners times faces while the
// vertices stay few: 4000 corners and 100 faces make 400000 indices.
std::string obj_polygons(int corners, int faces) {
    std::string text;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners;
        text += "v " + std::to_string(std::cos(a)) + " " + std::to_string(std::sin(a)) + " 0\n";
    }
    for (int f = 0; f < faces; ++f) {
        text += 'f';
        for (int i = 1; i <= corners; ++i) {
            text += ' ';
            text += std::to_string(i);
        }
        text += '\n';
    }
    return text;
}

// The header's count is free text and the data is always 1000 bytes, enough for 83 vertices of 12
// bytes. A claim of 200000000 vertices stands for 2.4 GB, about 2289 MiB, which is over the 2048
// MiB the message names.
std::string ply_claiming_vertices(const std::string& count) {
    return "ply\nformat binary_little_endian 1.0\nelement vertex " + count +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face 1\n"
           "property list uchar int vertex_indices\nend_header\n" +
           std::string(1000, '\x7f');
}

std::string obj_polygon(int corners) {
    std::string text;
    for (int i = 0; i < corners; ++i) {
        // The corners lie evenly on the unit circle. Even with 100000 of them neighbours are about
        // 0.00006 apart, so they stay distinct in the six decimals that to_string writes.
        const double a = 2 * M_PI * i / corners;
        text += "v " + std::to_string(std::cos(a)) + " " + std::to_string(std::sin(a)) + " 0\n";
    }
    text += "f";
    for (int i = 1; i <= corners; ++i) {
        text += ' ';
        text += std::to_string(i);
    }
    return text + "\n";
}

class SceneHostileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = make_temp_folder("scene_hostile_test");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { fs::remove_all(folder); }

    // "scene NAME out.3dr --time-limit 2" in the folder: the exit code (-1
    // for a signal), standard error in `errors`, the wall time in `seconds`.
    int convert(const std::string& name) {
        // exec puts timeout in the shell's place, so the status read below is its own. The 30
        // seconds are a backstop for a tool that fails to keep its own limit; a run that needs it
        // has failed the test's time check anyway.
        const std::string command = "cd '" + folder.string() + "' && exec timeout -s KILL 30 '" +
                                    FIXEDPOINT_TOOLS "' scene '" + name + "' out.3dr --time-limit " +
                                    std::to_string(time_limit) + " >/dev/null 2>errors.txt";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream in(folder / "errors.txt");
        errors.assign(std::istreambuf_iterator<char>(in), {});
        // The file has to go before names() is called again, or it would count as something the
        // tool left behind.
        fs::remove(folder / "errors.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A set makes two listings comparable whatever order the directory is read in. Only the
    // folder's top level is listed, by name and not by content.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }

    fs::path folder;
    std::string errors;
    double seconds = 0.0;
};

TEST_F(SceneHostileTest, DamagedFilesEndWithinTheLimitWithOneLine) {
    fs::create_directory(folder / "inner");
    // Its 36 zero bytes are the right size for the triangle but put all three corners at the
    // origin.
    write_text(folder / "inner" / "triangle.bin", std::string(36, '\0'));
    // With no writer, an ordinary open for reading would wait on this FIFO without end.
    ASSERT_EQ(mkfifo((folder / "fifo.bin").c_str(), 0600), 0);
    // The link's own name lies inside the folder and only its target is outside, so a check of the
    // uri's text alone would let it through.
    fs::create_symlink("/etc/passwd", folder / "link.bin");
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"header.ply", "ply\nformat ascii 1.0\nelem", "no end_header"},
        {"index.ply", binary_ply_with_index(7), "the model library"},
        {"deep.gltf", gltf_nested_nodes(20000), "the model library"},
        {"outside.gltf", gltf_with_buffer("../../../../../../../../etc/passwd"),
         "outside the model's folder"},
        {"absolute.gltf", gltf_with_buffer("/etc/passwd"), "outside the model's folder"},
        {"link.gltf", gltf_with_buffer("link.bin"), "outside the model's folder (through a link)"},
        {"fifo.gltf", gltf_with_buffer("fifo.bin"), "is a FIFO"},
        {"flat.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 0 2 0\nf 1 2 3\nf 1 4 5\n",
         "every face has zero area"},
        {"huge-polygon.obj", obj_polygon(100000), "100000"},
        {"polygon.obj", obj_polygon(10000), "a face has 10000 corners"},
        {"polygons.obj", obj_polygons(4000, 100), "took longer than 2 s"},
        {"claims.ply", ply_claiming_vertices("200000000"), "needed more than 2048 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sanitizer's build runs the library without a memory limit.
        if (address_sanitizer && std::strcmp(c.name, "claims.ply") == 0) continue;
        write_text(folder / c.name, c.text);
        // The list is taken after the model is written, so the model belongs to both sides of the
        // comparison.
        const std::set<std::string> before = names();
        EXPECT_EQ(convert(c.name), 1) << errors;
        // The extra second covers starting the shell and the tool, which the measured time
        // includes.
        EXPECT_LT(seconds, time_limit + 1.0);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        // The first newline must also be the last character. Empty text would pass this comparison
        // as well, since npos equals 0 - 1, but the check above has already asked for words.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
        EXPECT_EQ(names(), before) << "nothing written";
    }
    // A buffer beside the model, in a folder below it, is read.
    write_text(folder / "inside.gltf", gltf_with_buffer("inner/triangle.bin"));
    EXPECT_EQ(convert("inside.gltf"), 1) << errors;  // its three corners lie at one place
    // This complaint is about the corners themselves, so the buffer got past the folder check and
    // its contents were read.
    EXPECT_NE(errors.find("one place"), std::string::npos) << errors;
}

// Mutants of the box in each format (bytes changed, cut short, repeated or
// left out), from a fixed seed: the tool converts or refuses each in one
// line, within the limit.
TEST_F(SceneHostileTest, MutantsNeverCrashOrHangTheTool) {
    const struct {
        const char* ending;
        std::string text;
    } seeds[] = {
        {"obj", model_fixture::obj_box(1, 2, 3)},
        {"ply", model_fixture::ply_box()},
        {"ply", binary_ply_with_index(2)},
        {"stl", model_fixture::stl_box()},
        {"stl", binary_stl_box()},
        {"gltf", model_fixture::gltf_box(10)},
    };
    constexpr int per_seed = 50;
    // The standard fixes this generator's sequence, and the edits take remainders of it directly,
    // so each run makes the same 300 mutants. An added or removed draw changes every mutant after
    // it.
    std::mt19937 random(27);
    const char* keep = std::getenv("FP_MUTANTS_DIR");
    int converted = 0, refused = 0, timed_out = 0;
    for (const auto& seed : seeds) {
        for (int m = 0; m < per_seed; ++m) {
            std::string text = seed.text;
            const int edits = 1 + static_cast<int>(random() % 3);
            // A cut at position 0 or an erased remainder can leave nothing, and the remainder by
            // text.size() would then divide by zero.
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const size_t at = random() % text.size();
                // The span is 1 to 16 bytes but ends with the text: at position 95 of 100 it is at
                // most 5. As `at` is below the size, it is never 0.
                const size_t span = std::min<size_t>(1 + random() % 16, text.size() - at);
                switch (random() % 5) {
                    case 0:
                        text[at] = static_cast<char>(random());
                        break;
                    case 1:
                        // These 15 characters are what numbers and separators are made of, so the
                        // change often gives a new count, index or coordinate in a file that still
                        // parses.
                        text[at] = "0123456789-.e \n"[random() % 15];
                        break;
                    case 2:
                        text.resize(at);
                        break;
                    case 3:
                        // substr makes a copy first, so the text is not inserted from itself while
                        // it moves.
                        text.insert(at, text.substr(at, span));
                        break;
                    default:
                        text.erase(at, span);
                        break;
                }
            }
            const std::string name = "mutant" + std::to_string(m) + "." + seed.ending;
            write_text(folder / name, text);
            // The number of mutants finished so far serves as the file name, since mutant0.ply
            // occurs once for each of the two PLY seeds. The copy is written before the run, so a
            // mutant that crashes the tool is kept.
            if (keep != nullptr)
                write_text(fs::path(keep) / (std::to_string(converted + refused) + "." + seed.ending), text);
            SCOPED_TRACE(name);
            const int code = convert(name);
            // -1 from a signal ends the test at the first such mutant, with its name in the trace.
            ASSERT_TRUE(code == 0 || code == 1) << "exit " << code << ": " << errors;
            EXPECT_LT(seconds, time_limit + 1.0);
            if (code == 1) {
                EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
            }
            (code == 0 ? converted : refused) += 1;
            // A mutant stopped by the limit has exited with 1, so it is counted among the refused
            // too.
            if (errors.find("took longer") != std::string::npos) ++timed_out;
            fs::remove(folder / name);
            // A refused mutant has no output to remove, which fs::remove accepts. After a
            // conversion the file must go, so that the next mutant starts without it.
            fs::remove(folder / "out.3dr");
        }
    }
    std::printf("%d mutants: %d converted, %d refused (%d at the time limit)\n", converted + refused,
                converted, refused, timed_out);
}

}  // namespace
