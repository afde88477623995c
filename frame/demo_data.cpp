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

// An empty folder gives the bare name, which resolves against the current folder. A trailing slash
// is not doubled: "data" and "data/" both give "data/scroll.raw".
std::string in_folder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool holds_any_data_file(const std::string& folder) {
    for (const DataFile file : data_files) {
        // The error_code form reports a path that cannot be examined as absent instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::exists(in_folder(folder, data_file_name(file)), error)) return true;
    }
    return false;
}

// Any value other than title and scroller falls through to credits, so this and layer_pixels_read
// are for the three image files, not for the scene.
const char* layer_name(DataFile file) {
    return file == DataFile::title ? "title" : file == DataFile::scroller ? "scroller" : "credits";
}

int32_t layer_pixels_read(DataFile file) {
    return file == DataFile::title      ? title_image_pixels
           : file == DataFile::scroller ? scroller_image_pixels
                                        : credits_image_pixels;
}

}  // namespace

const char* data_file_name(DataFile file) {
    switch (file) {
        case DataFile::title:
            return "titolo.raw";
        case DataFile::scroller:
            return "scroll.raw";
        case DataFile::credits:
            return "creds.raw";
        case DataFile::scene:
            break;
    }
    return "banana.3dr";
}

std::string demo_data_folder(const std::string& executable_folder) {
    // The empty executable folder has to be ruled out here: in_folder would turn it into a path
    // relative to the current folder.
    if (holds_any_data_file("") || executable_folder.empty()) return "";
    const std::string installed = in_folder(executable_folder, FP_DATA_FROM_EXECUTABLE);
    return holds_any_data_file(installed) ? installed : "";
}

std::string find_song_file(const std::string& folder) {
    for (const char* name : song_file_names) {
        const std::string path = in_folder(folder, name);
        std::error_code error;
        if (std::filesystem::exists(path, error)) return path;
    }
    return "";
}

// One image, refused unless it holds at least as many pixels as its layer reads.
int load_layer_image(const std::string& folder, DataFile file, const uint32_t*& image, std::string& refusal) {
    const std::string path = in_folder(folder, data_file_name(file));
    uint32_t* pixels = nullptr;
    const int count = load_raw_image(path.c_str(), &pixels);
    if (count < 0) {
        refusal = "Error: image \"" + path + "\" " + raw_image_error_text(count);
        return image_refused_exit_code;
    }
    // A longer image is accepted and its extra pixels go unused; a shorter one would be read past
    // its end by the layer.
    if (count < layer_pixels_read(file)) {
        refusal = "Error: image \"" + path + "\" holds " + std::to_string(count) + " pixels; the " +
                  layer_name(file) + " layer reads " + std::to_string(layer_pixels_read(file));
        delete[] pixels;
        return image_refused_exit_code;
    }
    // Assigned only once both checks have passed, so on a refusal the caller's pointer is
    // untouched; reload_data_file relies on that.
    image = pixels;
    return 0;
}

int load_layer_images(const std::string& folder, LayerImages& images) {
    // Nulls the three pointers without freeing them, so images must not own anything on entry. It
    // also lets a failure halfway free what was loaded: if the scroller is refused, the title is
    // deleted and credits is still null.
    images = LayerImages{};
    std::string refusal;
    for (const DataFile file : {DataFile::title, DataFile::scroller, DataFile::credits}) {
        const uint32_t*& image = file == DataFile::title      ? images.title
                                 : file == DataFile::scroller ? images.scroller
                                                              : images.credits;
        if (const int code = load_layer_image(folder, file, image, refusal); code != 0) {
            std::printf("%s\n", refusal.c_str());
            free_layer_images(images);
            return code;
        }
    }
    return 0;
}

// The load_scene code goes only into the text; the caller gets the same exit code for either
// refusal.
int load_demo_scene(const std::string& folder, Scene& scene, std::string& refusal) {
    const std::string path = in_folder(folder, data_file_name(DataFile::scene));
    const int code = load_scene(path.c_str(), scene, scene_model_size);
    if (code != 0) {
        refusal = "error in file: " + std::to_string(code);
        return scene_refused_exit_code;
    }
    if (!complete_scene(scene)) {
        refusal = "Error: scene \"" + path + "\" holds no mesh";
        free_scene(scene);
        return scene_refused_exit_code;
    }
    return 0;
}

int load_demo_scene(const std::string& folder, Scene& scene) {
    std::string refusal;
    const int code = load_demo_scene(folder, scene, refusal);
    if (code != 0) std::printf("%s\n", refusal.c_str());
    return code;
}

void free_layer_images(LayerImages& images) {
    delete[] images.title;
    delete[] images.scroller;
    delete[] images.credits;
    // Back to null, so a second call deletes nothing and the record can be loaded again.
    images = LayerImages{};
}
