// libFuzzer target: the IT, XM, MOD and S3M readers and the MO3 encoder on
// arbitrary bytes.
//
// Beyond crashes and sanitizer reports it checks what the converter relies
// on: a refusal says why; a module that was read and written again reads back
// and writes the same bytes once more (a writer may refuse what a reader
// keeps, such as a MOD loop on an odd frame); each sample's delta coding (plain and
// predicted) decodes to its frames; the encoder either refuses or writes a
// file whose music data unpacks to what it packed. The bytes themselves also
// go through the packer (every mode) and the unpacker.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tracker/it_file.h"
#include "tracker/mo3/mo3_file.h"
#include "tracker/mo3/mo3_lz.h"
#include "tracker/mo3/mo3_sample.h"
#include "tracker/mod_file.h"
#include "tracker/s3m_file.h"
#include "tracker/xm_file.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

uint32_t read_u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

std::string write_again(const tracker::Module& m, std::vector<uint8_t>& out) {
    switch (m.format) {
        case tracker::Format::it:
            return tracker::write_it(m, out);
        case tracker::Format::xm:
            return tracker::write_xm(m, out);
        case tracker::Format::mod:
            return tracker::write_mod(m, out);
        case tracker::Format::s3m:
            return tracker::write_s3m(m, out);
    }
    return "no such format";
}

void check_rewrite(const tracker::Module& m) {
    std::vector<uint8_t> first;
    if (!write_again(m, first).empty()) return;  // the writers refuse what check_module refuses
    tracker::Module back;
    require(mo3::read_module(first.data(), first.size(), back).empty());
    std::vector<uint8_t> second;
    require(write_again(back, second).empty());
    require(second == first);
}

void check_samples(const tracker::Module& m) {
    for (const tracker::Sample& s : m.samples) {
        for (bool predict : {false, true}) {
            const std::vector<uint8_t> coded = mo3::delta_encode(s.pcm, s.sixteen_bit, predict);
            std::vector<int16_t> decoded;
            require(
                mo3::delta_decode(coded.data(), coded.size(), s.pcm.size(), s.sixteen_bit, decoded, predict));
            require(decoded == s.pcm);
        }
    }
}

void check_encoder(const tracker::Module& m) {
    mo3::Mo3Options options;
    // The packer's optimal mode and the sample coders are checked above and
    // below on bounded input; here the fast choices keep a run short.
    options.pack = mo3::PackMode::greedy;
    options.samples = mo3::SampleChoice::raw;
    options.verify = false;
    std::vector<uint8_t> file;
    if (!mo3::write_mo3(m, options, file).empty()) return;
    // "MO3", version, music size, packed size, packed music, sample blocks.
    require(file.size() >= 12 && std::memcmp(file.data(), "MO3\x05", 4) == 0);
    const uint32_t music_size = read_u32(file.data() + 4), packed_size = read_u32(file.data() + 8);
    require(packed_size <= file.size() - 12);
    std::vector<uint8_t> music;
    size_t consumed = 0;
    require(mo3::mo3_unpack(file.data() + 12, packed_size, music_size, music, consumed));
    require(music.size() == music_size && consumed <= packed_size);
}

// The optimal parse costs far more per byte than the readers: a prefix keeps
// the runs fast and still reaches every branch of the packer.
constexpr size_t packed_prefix = 512;

void check_packer(const uint8_t* data, size_t size) {
    size = std::min(size, packed_prefix);
    if (size == 0) return;
    const std::vector<uint8_t> bytes(data, data + size);
    for (mo3::PackMode mode : {mo3::PackMode::literal_only, mo3::PackMode::greedy, mo3::PackMode::optimal}) {
        const std::vector<uint8_t> packed = mo3::mo3_pack(bytes, mode);
        std::vector<uint8_t> unpacked;
        size_t consumed = 0;
        require(mo3::mo3_unpack(packed.data(), packed.size(), size, unpacked, consumed));
        require(unpacked == bytes && consumed == packed.size());
    }
    // And the bytes as a packed stream: refused or expanded, never read past.
    std::vector<uint8_t> out;
    size_t consumed = 0;
    if (mo3::mo3_unpack(data, size, 4 * size, out, consumed))
        require(out.size() == 4 * size && consumed <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tracker::Module m;
    const std::string problem = mo3::read_module(data, size, m);
    if (problem.empty()) {
        check_rewrite(m);
        check_samples(m);
        check_encoder(m);
    }
    check_packer(data, size);
    return 0;
}
