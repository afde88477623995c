// Writes MO3 files: the container around the packed music data and the
// sample blocks.
#include "tracker/mo3/mo3_file.h"

#include <algorithm>
#include <cstring>

#include "platform/os/whole_file.h"
#include "tracker/bytes.h"
#include "tracker/it_file.h"
#include "tracker/mo3/mo3_music.h"
#include "tracker/mo3/mo3_sample.h"
#include "tracker/mo3/mo3_verify.h"
#include "tracker/mo3/mo3_vorbis.h"
#include "tracker/mod_file.h"
#include "tracker/s3m_file.h"
#include "tracker/xm_file.h"

namespace mo3 {

namespace {

// Picks the lossless form of a sample. An AdLib instrument has no choice to make: its patch bytes
// are the block, and neither the PCM nor `choice` is looked at.
SampleBlock code_sample(const tracker::Sample& s, SampleChoice choice) {
    SampleBlock block;
    if (s.adlib) {
        block.coding = SampleCoding::adlib;
        block.bytes.assign(s.adlib_patch.begin(), s.adlib_patch.end());
        return block;
    }
    // The raw bytes are the fallback and the size to beat. An empty sample stays raw even when a
    // coding is forced.
    block.bytes = raw_sample_bytes(s.pcm, s.sixteen_bit);
    if (choice == SampleChoice::raw || s.pcm.empty()) return block;
    for (SampleCoding coding : {SampleCoding::delta, SampleCoding::prediction}) {
        bool forced = (choice == SampleChoice::delta && coding == SampleCoding::delta) ||
                      (choice == SampleChoice::prediction && coding == SampleCoding::prediction);
        if (choice != SampleChoice::smallest && !forced) continue;
        std::vector<uint8_t> bytes = delta_encode(s.pcm, s.sixteen_bit, coding == SampleCoding::prediction);
        // A forced coding is taken even if it is larger than raw. Otherwise only a strictly
        // smaller one wins, so ties go to the earlier form: raw 1000, delta 700 and prediction 700
        // bytes give delta.
        if (forced || bytes.size() < block.bytes.size()) {
            block.coding = coding;
            block.bytes = std::move(bytes);
        }
    }
    return block;
}

// The sample as Vorbis, when that is smaller than `lossless`: sharing the
// header pages of an earlier Vorbis sample with the same ones.
bool vorbis_block(const tracker::Sample& s, uint32_t rate, float quality,
                  const std::vector<SampleBlock>& earlier, const SampleBlock& lossless, SampleBlock& out,
                  double& snr) {
    VorbisStream stream;
    if (s.adlib || s.pcm.empty() || !vorbis_encode(s, rate, quality, stream)) return false;
    const std::vector<uint8_t> header(stream.bytes.begin(), stream.bytes.begin() + stream.header_bytes);
    SampleBlock block;
    block.coding = SampleCoding::vorbis;
    block.header_bytes = stream.header_bytes;
    // Only blocks coded as plain `vorbis` qualify, since a `vorbis_shared` block does not hold the
    // header pages itself. The search stops at the first match, and headers over 65535 bytes are
    // not shared.
    for (size_t j = 0; j < earlier.size() && block.header_from < 0; ++j) {
        const SampleBlock& e = earlier[j];
        if (e.coding == SampleCoding::vorbis && e.header_bytes == header.size() && e.header_bytes <= 0xFFFF &&
            std::equal(header.begin(), header.end(), e.bytes.begin()))
            block.header_from = static_cast<int>(j);
    }
    if (block.header_from >= 0) {
        block.coding = SampleCoding::vorbis_shared;
        block.bytes.assign(stream.bytes.begin() + stream.header_bytes, stream.bytes.end());
    } else {
        block.bytes = stream.bytes;
    }
    // The size is compared after sharing: a 5000-byte stream with 4000 bytes of shared header
    // counts as 1000 and beats a lossless block of 3000.
    if (block.bytes.size() >= lossless.bytes.size()) return false;
    std::vector<float> decoded, reference(s.pcm.begin(), s.pcm.end());
    // Decodes the full stream and not the block, because a shared block lacks the headers a
    // decoder needs.
    if (!vorbis_decode(stream.bytes.data(), stream.bytes.size(), decoded)) return false;
    // Brings 8-bit values to the 16-bit scale before the comparison: 100 becomes 25600.
    if (!s.sixteen_bit)
        for (float& v : reference) v *= 256;
    snr = snr_db(reference, decoded);
    out = std::move(block);
    return true;
}

}  // namespace

// Codes the samples first, since mo3_music_data needs the finished blocks, then writes header,
// packed music and sample blocks. `out` and `report` change only after mo3_music_data has accepted
// the module.
std::string write_mo3(const tracker::Module& m, const Mo3Options& options, std::vector<uint8_t>& out,
                      Mo3Report* report) {
    std::vector<SampleBlock> blocks;
    Mo3Report r;
    for (size_t i = 0; i < m.samples.size(); ++i) {
        const tracker::Sample& s = m.samples[i];
        // Only samples with equal data, width and channel layout count as copies. The index names
        // a block with bytes of its own, not another copy: if the first three samples are equal,
        // the second and third both get 0.
        int copy_of = -1;
        for (size_t j = 0; j < i && copy_of < 0; ++j)
            if (!s.pcm.empty() && m.samples[j].sixteen_bit == s.sixteen_bit &&
                m.samples[j].stereo == s.stereo && m.samples[j].pcm == s.pcm)
                copy_of = blocks[j].copy_of >= 0 ? blocks[j].copy_of : static_cast<int>(j);
        // libopenmpt decodes Vorbis samples after it copies samples: a copy of one would be silent.
        if (copy_of >= 0 && (blocks[copy_of].coding == SampleCoding::vorbis ||
                             blocks[copy_of].coding == SampleCoding::vorbis_shared))
            copy_of = -1;
        if (copy_of >= 0) {
            SampleBlock copy;
            copy.coding = blocks[copy_of].coding;
            copy.copy_of = copy_of;
            blocks.push_back(copy);
            ++r.copied_samples;
            // A copy counts in the raw total but adds nothing to sample_bytes, so the two totals
            // show what copying saves.
            r.raw_sample_bytes += s.pcm.size() * (s.sixteen_bit ? 2 : 1);
            continue;
        }
        // The lossless block goes in first because vorbis_block needs its size to beat. It is
        // replaced only when Vorbis wins.
        blocks.push_back(code_sample(s, options.samples));
        double snr = 0;
        SampleBlock lossy;
        if (options.vorbis &&
            vorbis_block(s, vorbis_coding_rate, options.vorbis_quality, blocks, blocks.back(), lossy, snr)) {
            blocks.back() = std::move(lossy);
            ++r.vorbis_samples;
            if (blocks.back().coding == SampleCoding::vorbis_shared) ++r.shared_headers;
            // worst_sample is 0 until a first Vorbis sample is seen, so that one's SNR is taken
            // whatever the initial value of the field.
            if (r.worst_sample == 0 || snr < r.worst_sample_snr_db) {
                r.worst_sample_snr_db = snr;
                r.worst_sample = static_cast<int>(i + 1);
            }
        }
        // Counted only now, after a possible switch to Vorbis, so the total matches the bytes
        // written below.
        r.sample_bytes += blocks.back().bytes.size();
        r.raw_sample_bytes += s.pcm.size() * (s.sixteen_bit ? 2 : 1);
        const SampleCoding coding = blocks.back().coding;
        if (coding == SampleCoding::delta || coding == SampleCoding::prediction) ++r.delta_samples;
        if (blocks.back().coding == SampleCoding::prediction) ++r.predicted_samples;
    }
    MusicData music;
    std::string problem = mo3_music_data(m, blocks, music);
    if (!problem.empty()) return problem;
    std::vector<uint8_t> packed = mo3_pack(music.bytes, options.pack);

    out.clear();
    tracker::ByteWriter w{out};
    w.text("MO3", 3);
    w.u8(5);
    // The unpacked size has to be stored: the packed stream has no end mark, and mo3_unpack stops
    // once it has produced that many bytes.
    w.u32(static_cast<uint32_t>(music.bytes.size()));
    w.u32(static_cast<uint32_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    // Blocks follow in sample order with nothing between them. A copy has no bytes and takes no
    // room.
    for (const SampleBlock& b : blocks) out.insert(out.end(), b.bytes.begin(), b.bytes.end());

    r.music_bytes = music.bytes.size();
    r.packed_music_bytes = packed.size();
    r.file_bytes = out.size();
    r.tracks = music.tracks;
    if (report) *report = r;
    return "";
}

std::string read_module(const uint8_t* data, size_t size, tracker::Module& out) {
    // The size is tested before each memcmp, so input shorter than the magic is not read past its
    // end.
    if (size >= 4 && std::memcmp(data, "IMPM", 4) == 0) return tracker::read_it(data, size, out);
    if (size >= 17 && std::memcmp(data, "Extended Module: ", 17) == 0)
        return tracker::read_xm(data, size, out);
    if (tracker::looks_like_s3m(data, size)) return tracker::read_s3m(data, size, out);
    if (tracker::looks_like_mod(data, size)) return tracker::read_mod(data, size, out);
    return "not an IT, XM, S3M or MOD file (M.K., M!K!, xCHN or xxCH)";
}

// Runs one lossless pass, and a second one with Vorbis if asked. Each step runs only while
// `problem` is empty, and the output path is written once, at the very end.
std::string convert_to_mo3(const std::string& in_path, const std::string& out_path, const Mo3Options& options,
                           Mo3Report& report) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_file(in_path, max_module_file_bytes, bytes, &error)) return "\"" + in_path + "\" " + error;
    tracker::Module m;
    std::string problem = read_module(bytes.data(), bytes.size(), m);
    if (!problem.empty()) return in_path + ": " + problem;
    std::vector<uint8_t> mo3;
    // Vorbis is switched off for the first pass, since verify_mo3 checks for equal playback, which
    // lossy samples cannot give.
    Mo3Options lossless = options;
    lossless.vorbis = false;
    problem = write_mo3(m, lossless, mo3, &report);
    if (problem.empty() && options.verify) {
        problem = verify_mo3(bytes, mo3);
        if (!problem.empty() && plays_in_protracker_mode(m))
            problem +=
                " (libopenmpt plays this M.K. song, its notes within the Amiga's octaves, in ProTracker "
                "mode, which an MO3 cannot ask for)";
    }
    if (problem.empty() && options.vorbis) {
        // Taken before the second pass, which replaces the contents of mo3.
        const size_t lossless_bytes = mo3.size();
        problem = write_mo3(m, options, mo3, &report);
        // This must come after write_mo3, which overwrites the whole report and would reset the
        // field to 0.
        report.lossless_file_bytes = lossless_bytes;
        if (problem.empty()) problem = measure_lossy_mo3(bytes, mo3, report.song_snr_db);
    }
    if (!problem.empty()) return in_path + ": " + problem;
    if (!write_file_atomically(out_path, mo3, &error)) return "\"" + out_path + "\" " + error;
    return "";
}

}  // namespace mo3
