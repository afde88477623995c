// Opening, reloading and composing the demo's data in one record.
#include "frame/frame_core.h"

#include "assets/frame_size.h"
#include "render/fixed_point.h"

int load_frame_images(FrameCore& core, const std::string& folder) {
    return load_layer_images(folder, core.images);
}

void make_depth_buffer(FrameCore& core) {
    core.depth_entries = std::make_unique<uint32_t[]>(frame_pixels);
    // depth only points into depth_entries, so the two are replaced together. The new array is
    // already zeroed; marking the whole frame just makes the first clear a full one.
    core.depth = DepthBuffer{core.depth_entries.get(), whole_frame};
}

int load_frame_scene(FrameCore& core, const std::string& folder) {
    return load_demo_scene(folder, core.scene);
}

int open_frame_core(FrameCore& core, const std::string& folder) {
    int code = load_frame_images(core, folder);
    if (code == 0) {
        init_sine_table();
        make_depth_buffer(core);
        code = load_frame_scene(core, folder);
    }
    // Covers a failure at either load. After refused images the scene was never loaded, so core
    // must be value-initialised before the call for free_scene to find an empty scene.
    if (code != 0) close_frame_core(core);
    return code;
}

void close_frame_core(FrameCore& core) {
    free_layer_images(core.images);
    free_scene(core.scene);
    core.depth_entries.reset();
    core.depth = DepthBuffer{nullptr, whole_frame};
}

int reload_data_file(FrameCore& core, const std::string& folder, DataFile file, std::string& refusal) {
    if (file == DataFile::scene) {
        Scene scene{};
        // Loaded into a local first, so the core's scene is freed only when its replacement is
        // complete.
        if (const int code = load_demo_scene(folder, scene, refusal); code != 0) return code;
        free_scene(core.scene);
        // Passes the loaded records to the core; the local must not be freed as well.
        core.scene = scene;
        return 0;
    }
    const uint32_t* image = nullptr;
    if (const int code = load_layer_image(folder, file, image, refusal); code != 0) return code;
    const uint32_t** held = file == DataFile::title      ? &core.images.title
                            : file == DataFile::scroller ? &core.images.scroller
                                                         : &core.images.credits;
    // A null pointer here, as in a core without images, deletes nothing.
    delete[] * held;
    *held = image;
    return 0;
}

void begin_frame(FrameCore& core) { clear_depth(core.depth); }

void draw_frame(FrameCore& core, const FrameClocks& clocks, uint32_t* pixels) {
    draw_frame(pixels, core.depth, core.scene, core.images, clocks);
}

void compose_frame(FrameCore& core, const FrameClocks& clocks, uint32_t* pixels) {
    begin_frame(core);
    draw_frame(core, clocks, pixels);
}
