// The subcommand "mo3": converts an IT, XM, S3M or MOD file to an MO3 file
// and prints the sizes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/subcommands.h"
#include "tracker/mo3/mo3_file.h"

namespace {

// --vorbis [QUALITY]: Vorbis's quality scale, -1 to 10. An argument that is
// no number is the next path; a number out of that range is refused.
enum class Quality { none, taken, refused };

Quality vorbis_quality(const char* text, mo3::Mo3Options& options) {
    char* end = nullptr;
    const float q = std::strtof(text, &end);
    if (end == text || *end != 0) return Quality::none;
    if (!(q >= -1 && q <= 10)) return Quality::refused;
    options.vorbis_quality = q;
    return Quality::taken;
}

void print_lossy(const mo3::Mo3Report& r) {
    const double share = r.lossless_file_bytes ? 100.0 * r.file_bytes / r.lossless_file_bytes : 0.0;
    std::printf("  Vorbis: %d samples (%d sharing a header), %zu bytes against %zu lossless (%.1f%%)",
                r.vorbis_samples, r.shared_headers, r.file_bytes, r.lossless_file_bytes, share);
    if (r.worst_sample == 0) {
        std::printf("; no sample is smaller as Vorbis\n");
        return;
    }
    std::printf("; song SNR %.1f dB, worst sample %d at %.1f dB\n", r.song_snr_db, r.worst_sample,
                r.worst_sample_snr_db);
}

}  // namespace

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
        } else if (a == "--vorbis") {
            options.vorbis = true;
            const Quality q = i + 1 < argc ? vorbis_quality(argv[i + 1], options) : Quality::none;
            if (q == Quality::refused) return usage_error;
            if (q == Quality::taken) ++i;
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
        std::fprintf(stderr, "mo3: %s\n", problem.c_str());
        return 1;
    }
    std::printf(
        "%s: %zu bytes (music data %zu -> %zu packed, %d tracks; samples %zu -> %zu, %d delta-coded, %d of "
        "them predicted, %d copies)\n",
        paths[1], r.file_bytes, r.music_bytes, r.packed_music_bytes, r.tracks, r.raw_sample_bytes,
        r.sample_bytes, r.delta_samples, r.predicted_samples, r.copied_samples);
    if (options.vorbis) print_lossy(r);
    return 0;
}
