// Loading and checking the demo's images and scene.
#include "frame/demo_data.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "assets/frame_size.h"
#include "assets/raw_image.h"
#include "assets/scene_loader.h"
#include "frame/animation.h"

namespace {

constexpr const char title_file[] = "titolo.raw";
constexpr const char scroller_file[] = "scroll.raw";
constexpr const char credits_file[] = "creds.raw";
constexpr const char scene_file[] = "banana.3dr";
constexpr const char* data_files[] = {title_file, scroller_file, credits_file, scene_file};

std::string in_folder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool holds_any_data_file(const std::string& folder) {
    for (const char* name : data_files) {
        std::error_code error;
        if (std::filesystem::exists(in_folder(folder, name), error)) return true;
    }
    return false;
}

// One image, refused unless it holds at least `needed` pixels.
bool load_layer_image(const std::string& folder, const char* name, const char* layer, int32_t needed,
                      const uint32_t*& image) {
    const std::string path = in_folder(folder, name);
    uint32_t* pixels = nullptr;
    const int count = load_raw_image(path.c_str(), &pixels);
    if (count < 0) {
        std::printf("Error: image \"%s\" %s\n", path.c_str(), raw_image_error_text(count));
        return false;
    }
    if (count < needed) {
        std::printf("Error: image \"%s\" holds %d pixels; the %s layer reads %d\n", path.c_str(), count,
                    layer, static_cast<int>(needed));
        delete[] pixels;
        return false;
    }
    image = pixels;
    return true;
}

}  // namespace

std::string demo_data_folder(const std::string& executable_folder) {
    if (holds_any_data_file("") || executable_folder.empty()) return "";
    const std::string installed = in_folder(executable_folder, FP_DATA_FROM_EXECUTABLE);
    return holds_any_data_file(installed) ? installed : "";
}

int load_layer_images(const std::string& folder, LayerImages& images) {
    images = LayerImages{};
    if (!load_layer_image(folder, title_file, "title", title_image_pixels, images.title) ||
        !load_layer_image(folder, scroller_file, "scroller", scroller_image_pixels, images.scroller) ||
        !load_layer_image(folder, credits_file, "credits", credits_image_pixels, images.credits)) {
        free_layer_images(images);
        return image_refused_exit_code;
    }
    return 0;
}

int load_demo_scene(const std::string& folder, Scene& scene) {
    const std::string path = in_folder(folder, scene_file);
    const int code = load_scene(path.c_str(), scene, scene_model_size);
    if (code != 0) {
        std::printf("error in file: %d\n", code);
        return scene_refused_exit_code;
    }
    if (!complete_scene(scene)) {
        std::printf("Error: scene \"%s\" holds no mesh\n", path.c_str());
        return scene_refused_exit_code;
    }
    return 0;
}

void free_layer_images(LayerImages& images) {
    delete[] images.title;
    delete[] images.scroller;
    delete[] images.credits;
    images = LayerImages{};
}
