// Writes MO3 files: the container around the packed music data and the
// sample blocks.
#include "tracker/mo3/mo3_file.h"

#include <cstring>

#include "tracker/bytes.h"
#include "tracker/it_file.h"
#include "tracker/mo3/mo3_music.h"
#include "tracker/mo3/mo3_sample.h"
#include "tracker/mo3/mo3_verify.h"
#include "tracker/mod_file.h"
#include "tracker/s3m_file.h"
#include "tracker/xm_file.h"

namespace mo3 {

namespace {

SampleBlock code_sample(const tracker::Sample& s, SampleChoice choice) {
    SampleBlock block;
    if (s.adlib) {
        block.coding = SampleCoding::adlib;
        block.bytes.assign(s.adlib_patch.begin(), s.adlib_patch.end());
        return block;
    }
    block.bytes = raw_sample_bytes(s.pcm, s.sixteen_bit);
    if (choice == SampleChoice::raw || s.pcm.empty()) return block;
    for (SampleCoding coding : {SampleCoding::delta, SampleCoding::prediction}) {
        bool forced = (choice == SampleChoice::delta && coding == SampleCoding::delta) ||
                      (choice == SampleChoice::prediction && coding == SampleCoding::prediction);
        if (choice != SampleChoice::smallest && !forced) continue;
        std::vector<uint8_t> bytes = delta_encode(s.pcm, s.sixteen_bit, coding == SampleCoding::prediction);
        if (forced || bytes.size() < block.bytes.size()) {
            block.coding = coding;
            block.bytes = std::move(bytes);
        }
    }
    return block;
}

}  // namespace

std::string write_mo3(const tracker::Module& m, const Mo3Options& options, std::vector<uint8_t>& out,
                      Mo3Report* report) {
    std::vector<SampleBlock> blocks;
    Mo3Report r;
    for (size_t i = 0; i < m.samples.size(); ++i) {
        const tracker::Sample& s = m.samples[i];
        int copy_of = -1;
        for (size_t j = 0; j < i && copy_of < 0; ++j)
            if (!s.pcm.empty() && m.samples[j].sixteen_bit == s.sixteen_bit && m.samples[j].pcm == s.pcm)
                copy_of = blocks[j].copy_of >= 0 ? blocks[j].copy_of : static_cast<int>(j);
        if (copy_of >= 0) {
            SampleBlock copy;
            copy.coding = blocks[copy_of].coding;
            copy.copy_of = copy_of;
            blocks.push_back(copy);
            ++r.copied_samples;
            r.raw_sample_bytes += s.pcm.size() * (s.sixteen_bit ? 2 : 1);
            continue;
        }
        blocks.push_back(code_sample(s, options.samples));
        r.sample_bytes += blocks.back().bytes.size();
        r.raw_sample_bytes += s.pcm.size() * (s.sixteen_bit ? 2 : 1);
        if (blocks.back().coding != SampleCoding::raw) ++r.delta_samples;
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
    w.u32(static_cast<uint32_t>(music.bytes.size()));
    w.u32(static_cast<uint32_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    for (const SampleBlock& b : blocks) out.insert(out.end(), b.bytes.begin(), b.bytes.end());

    r.music_bytes = music.bytes.size();
    r.packed_music_bytes = packed.size();
    r.file_bytes = out.size();
    r.tracks = music.tracks;
    if (report) *report = r;
    return "";
}

std::string read_module(const uint8_t* data, size_t size, tracker::Module& out) {
    if (size >= 4 && std::memcmp(data, "IMPM", 4) == 0) return tracker::read_it(data, size, out);
    if (size >= 17 && std::memcmp(data, "Extended Module: ", 17) == 0)
        return tracker::read_xm(data, size, out);
    if (tracker::looks_like_s3m(data, size)) return tracker::read_s3m(data, size, out);
    if (tracker::looks_like_mod(data, size)) return tracker::read_mod(data, size, out);
    return "not an IT, XM, S3M or MOD file (M.K., M!K!, xCHN or xxCH)";
}

std::string convert_to_mo3(const std::string& in_path, const std::string& out_path, const Mo3Options& options,
                           Mo3Report& report) {
    std::vector<uint8_t> bytes;
    if (!tracker::read_whole_file(in_path, bytes)) return "cannot read " + in_path;
    tracker::Module m;
    std::string problem = read_module(bytes.data(), bytes.size(), m);
    if (!problem.empty()) return in_path + ": " + problem;
    std::vector<uint8_t> mo3;
    problem = write_mo3(m, options, mo3, &report);
    if (problem.empty() && options.verify) {
        problem = verify_mo3(bytes, mo3);
        if (!problem.empty() && plays_in_protracker_mode(m))
            problem += " (libopenmpt plays this M.K. song, its notes within the Amiga's octaves, in ProTracker "
                       "mode, which an MO3 cannot ask for)";
    }
    if (!problem.empty()) return in_path + ": " + problem;
    if (!tracker::write_whole_file(out_path, mo3)) return "cannot write " + out_path;
    return "";
}

}  // namespace mo3
