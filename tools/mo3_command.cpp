// The subcommand "mo3": converts an IT, XM, S3M or MOD file to an MO3 file
// and prints the sizes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/subcommands.h"
#include "tools/typed_options.h"
#include "tracker/mo3/mo3_file.h"
#include "tracker/mo3/mo3_verify.h"

namespace {

// Vorbis's quality scale, -1 to 10, as the whole text.
bool vorbis_quality(const std::string& text, float& quality) {
    char* end = nullptr;
    const float q = std::strtof(text.c_str(), &end);
    // strtof stops at the first character it cannot use: an end at the start means no number, and
    // one before the terminator means trailing text, as in "6x". The range test is negated as a
    // whole so that "nan", which fails every comparison, is refused too.
    if (end == text.c_str() || *end != 0 || !(q >= -1 && q <= 10)) return false;
    // Set only after the checks, so a refused text leaves the caller's quality as it was.
    quality = q;
    return true;
}

void print_lossy(const mo3::Mo3Report& r) {
    // 50000 bytes against 200000 lossless print as 25.0%. A lossless size of zero gives 0 instead
    // of a division by zero.
    const double share = r.lossless_file_bytes ? 100.0 * r.file_bytes / r.lossless_file_bytes : 0.0;
    std::printf("  Vorbis: %d samples (%d sharing a header), %zu bytes against %zu lossless (%.1f%%)",
                r.vorbis_samples, r.shared_headers, r.file_bytes, r.lossless_file_bytes, share);
    // Sample 0 stands for no worst sample, so there are no signal-to-noise figures to print and
    // the line ends here.
    if (r.worst_sample == 0) {
        std::printf("; no sample is smaller as Vorbis\n");
        return;
    }
    std::printf("; song SNR %.1f dB, worst sample %d at %.1f dB\n", r.song_snr_db, r.worst_sample,
                r.worst_sample_snr_db);
}

struct Mo3Args {
    mo3::Mo3Options options;
    std::string in, out;
};

// The callbacks keep a reference into args.options, so args must stay alive and in place until
// parsing is over.
void declare_mo3(CLI::App& sub, Mo3Args& args) {
    mo3::Mo3Options& o = args.options;
    sub.description(
        "Encodes a module as MO3, refusing unless both play the same (not checked with --no-verify).");
    sub.footer("Writes OUT.mo3 and prints its sizes; writes nothing when the two would play differently.");
    add_path_argument(sub, "IN.it|IN.xm|IN.s3m|IN.mod", args.in, "the module to encode");
    add_path_argument(sub, "OUT.mo3", args.out, "the MO3 file to write");
    add_choice_option(sub, "--pack", o.pack,
                      {{"literal", mo3::PackMode::literal_only},
                       {"greedy", mo3::PackMode::greedy},
                       {"optimal", mo3::PackMode::optimal}},
                      "how the music data is LZ-packed: not at all, the first match, or the shortest parse");
    add_choice_option(
        sub, "--samples", o.samples,
        {{"raw", mo3::SampleChoice::raw},
         {"delta", mo3::SampleChoice::delta},
         {"prediction", mo3::SampleChoice::prediction},
         {"smallest", mo3::SampleChoice::smallest}},
        "how each sample is stored: raw, delta-coded, delta-coded with prediction, or whichever "
        "is smallest");
    // A callback rather than a bound flag, because giving the option has to turn verify off, not
    // on.
    sub.add_flag_callback(
        "--no-verify", [&o] { o.verify = false; }, "writes without playing both to compare them");
    // The value is optional, and empty text stands for the bare option. The first function only
    // judges the text, parsing into a throwaway; the second changes the options.
    add_checked_option(
        sub, "--vorbis", "[QUALITY]",
        [](const std::string& text) {
            float unused = 0;
            return text.empty() || vorbis_quality(text, unused)
                       ? std::string()
                       : "'" + text + "' is not a quality from -1 to 10";
        },
        [&o](const std::string& text) {
            // Set with or without a value. Without one, vorbis_quality keeps what Mo3Options gave
            // it; with one, the result of the second parse is ignored because the check applies
            // the same test.
            o.vorbis = true;
            if (!text.empty()) vorbis_quality(text, o.vorbis_quality);
        },
        "stores the samples as Ogg Vorbis at this quality (default 6), where that is smaller, and prints the "
        "size against the lossless MO3 and the signal-to-noise ratio; after the paths, or with a value")
        ->expected(0, 1);
}

// The conversion reads, encodes and writes by itself and fills the report; a non-empty problem
// means failure, and then no sizes are printed.
int run_mo3(Mo3Args& args) {
    const mo3::Mo3Options& options = args.options;
    const char* paths[2] = {args.in.c_str(), args.out.c_str()};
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
    if (options.vorbis) print_lossy(r);
    return 0;
}

}  // namespace

SubcommandRun mo3_command(CLI::App& sub) { return bind_subcommand(sub, declare_mo3, run_mo3); }
