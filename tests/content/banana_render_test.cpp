// The banana through the demo's own renderer: drawn one-sided, as the demo
// draws it, it shows the same nearest surface as when every face is drawn
// from both sides, so no hole lets the far side through and no face shows
// its inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/frame_size.h"
#include "assets/scene_loader.h"
#include "content/content.h"
#include "render/fixed_point.h"
#include "render/render_scene.h"

namespace {

constexpr int width = frame_width, height = frame_height;

struct Views {
    long compared = 0;    // covered pixels over all views
    long mismatched = 0;  // of those, pixels whose nearest surface differs
    double worst = 0.0;   // largest mismatched share of one view
};

std::vector<uint32_t> render_depth(Scene& scene, std::vector<Face>& faces) {
    Mesh& mesh = scene.meshes[0];
    mesh.faces = faces.data();
    mesh.face_count = static_cast<uint32_t>(faces.size());
    std::vector<uint32_t> pixels(width * height), depth(width * height, 0);
    render_scene(scene, pixels.data(), depth.data());
    return depth;
}

// Renders the mesh as given and with every face doubled by its reverse over
// a sweep of camera angles at the demo's two distances.
Views compare_views(const std::vector<uint8_t>& file, bool turn_inside_out) {
    init_sine_table();
    Scene scene{};
    EXPECT_EQ(parse_scene(file.data(), file.size(), scene, 512), 0);
    Mesh& mesh = scene.meshes[0];
    mesh.visible = 1;
    scene.ambient = 64;
    scene.centre_x = 160;
    scene.centre_y = 100;
    scene.width = width;
    scene.height = height;
    scene.y_scale = 27306;
    scene.light = new Light{0, 0, 65534, 255, 220, 20};
    Camera& camera = scene.cameras[0];
    camera.target_x = mesh.centre_x;
    camera.target_y = mesh.centre_y;
    camera.target_z = mesh.centre_z;

    Face* const loaded = mesh.faces;
    std::vector<Face> one_sided(loaded, loaded + mesh.face_count);
    if (turn_inside_out)
        for (Face& f : one_sided) std::swap(f.vertex_b, f.vertex_c);
    std::vector<Face> two_sided = one_sided;
    for (const Face& f : one_sided) two_sided.push_back({f.vertex_a, f.vertex_c, f.vertex_b});

    Views views;
    for (int yaw = 0; yaw < 1024; yaw += 53) {
        for (int pitch = 0; pitch < 1024; pitch += 59) {
            for (int distance : {3000, 4000}) {
                camera.yaw = yaw;
                camera.pitch = pitch;
                camera.distance = distance;
                const std::vector<uint32_t> both = render_depth(scene, two_sided);
                const std::vector<uint32_t> one = render_depth(scene, one_sided);
                long covered = 0, mismatched = 0;
                for (size_t i = 0; i < both.size(); ++i) {
                    covered += both[i] != 0;
                    mismatched += one[i] != both[i];
                }
                EXPECT_GT(covered, 1000) << "yaw " << yaw << " pitch " << pitch;
                views.compared += covered;
                views.mismatched += mismatched;
                views.worst = std::max(views.worst, mismatched / double(std::max(covered, 1L)));
            }
        }
    }
    mesh.faces = loaded;
    free_scene(scene);
    return views;
}

TEST(BananaRender, ShowsItsOutsideFromEveryAngle) {
    const std::vector<uint8_t> file = write_scene_file(make_banana_scene());
    const Views views = compare_views(file, false);
    ASSERT_GT(views.compared, 100000);
    // What differs is single silhouette pixels, where a reversed triangle's
    // edge rounds to the other side of a pixel.
    EXPECT_LT(views.mismatched, views.compared / 500);
    EXPECT_LT(views.worst, 0.01);
    // The comparison sees the fault it is there for: turned inside out, the
    // far side shows almost everywhere.
    const Views inside_out = compare_views(file, true);
    EXPECT_GT(inside_out.mismatched, inside_out.compared / 2);
}

}  // namespace
