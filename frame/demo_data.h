// Loading the demo's four data files, for the demo and the frame tool alike:
// "titolo.raw", "scroll.raw" and "creds.raw" (the layer images) and
// "banana.3dr" (the scene, scaled to 512 and completed), choosing the folder
// they come from, and finding the song a folder may carry beside them.
//
// Errors: a refusal prints one line on standard output naming the file and
// what is wrong, and returns the demo's exit code for it (3 for an image,
// 2 for the scene); 0 when everything loaded. An image is refused when it
// cannot be opened or read, is shorter than its palette, or holds fewer
// pixels than its layer reads. The scene's loader codes are printed as
// "error in file: %d\n".
// Ownership: the images and the scene's records are never freed by the demo;
// free_layer_images and free_scene release them for tools and tests.
// Threads: start-up, on the driver's thread.
#pragma once

#include <string>

#include "frame/layers.h"
#include "render/scene.h"

constexpr int image_refused_exit_code = 3;
constexpr int scene_refused_exit_code = 2;

// The folder to read the four files from: "" (the current folder) when any of
// them is there; else the installed data folder seen from the executable's
// folder (an install's share/fixedpoint beside its bin/) when any of them is
// there; else "", so that the refusal names the file as it always did. A
// folder with some but not all of the files is chosen all the same, and the
// loaders refuse the missing one.
std::string demo_data_folder(const std::string& executable_folder);

// The four data files, and each one's name in its folder.
enum class DataFile { title, scroller, credits, scene };
constexpr DataFile data_files[] = {DataFile::title, DataFile::scroller, DataFile::credits, DataFile::scene};
const char* data_file_name(DataFile file);

// The song a data folder may carry, in the order they are looked for: the
// first of these names that the folder holds is the one played.
constexpr const char* song_file_names[] = {"music.mo3", "music.it", "music.xm", "music.s3m", "music.mod"};
// The path of the folder's song (a name the folder holds, whatever kind of
// file it is: the player refuses what it cannot read), or "" when it holds
// none of them.
std::string find_song_file(const std::string& folder);

// folder "" is the current folder; otherwise names are taken inside it.
int load_layer_images(const std::string& folder, LayerImages& images);
int load_demo_scene(const std::string& folder, Scene& scene);

// The same without printing: on a refusal, refusal holds the line the forms
// above print (without its newline). A refused scene is left empty.
int load_layer_image(const std::string& folder, DataFile file, const uint32_t*& image, std::string& refusal);
int load_demo_scene(const std::string& folder, Scene& scene, std::string& refusal);

void free_layer_images(LayerImages& images);
