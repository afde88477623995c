// The subcommand "mo3": converts an IT or XM file to an MO3 file and prints
// the sizes.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/subcommands.h"
#include "tracker/mo3/mo3_file.h"
#include "tracker/mo3/mo3_verify.h"

int run_mo3(int argc, char** argv) {
    mo3::Mo3Options options;
    const char* paths[2] = {nullptr, nullptr};
    int path_count = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--pack" && i + 1 < argc) {
            std::string v = argv[++i];
            if (v == "literal")
                options.pack = mo3::PackMode::literal_only;
            else if (v == "greedy")
                options.pack = mo3::PackMode::greedy;
            else if (v == "optimal")
                options.pack = mo3::PackMode::optimal;
            else
                return usage_error;
        } else if (a == "--samples" && i + 1 < argc) {
            std::string v = argv[++i];
            if (v == "raw")
                options.samples = mo3::SampleChoice::raw;
            else if (v == "delta")
                options.samples = mo3::SampleChoice::delta;
            else if (v == "prediction")
                options.samples = mo3::SampleChoice::prediction;
            else if (v == "smallest")
                options.samples = mo3::SampleChoice::smallest;
            else
                return usage_error;
        } else if (a == "--no-verify") {
            options.verify = false;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage_error;
        } else if (path_count < 2) {
            paths[path_count++] = argv[i];
        } else {
            return usage_error;
        }
    }
    if (path_count != 2) return usage_error;
    mo3::Mo3Report r;
    std::string problem = mo3::convert_to_mo3(paths[0], paths[1], options, r);
    if (!problem.empty()) {
        // The problem may quote the module's own bytes (an XM's tracker name).
        std::fprintf(stderr, "mo3: %s\n", mo3::one_line(problem).c_str());
        return 1;
    }
    std::printf(
        "%s: %zu bytes (music data %zu -> %zu packed, %d tracks; samples %zu -> %zu, %d delta-coded, %d of "
        "them predicted, %d copies)\n",
        paths[1], r.file_bytes, r.music_bytes, r.packed_music_bytes, r.tracks, r.raw_sample_bytes,
        r.sample_bytes, r.delta_samples, r.predicted_samples, r.copied_samples);
    return 0;
}
