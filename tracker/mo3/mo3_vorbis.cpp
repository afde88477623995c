// Ogg Vorbis coding of MO3 samples with libvorbis, and the measure of it.
#include "tracker/mo3/mo3_vorbis.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace mo3 {

namespace {

// Turns a sample's PCM into an Ogg Vorbis stream in memory, decodes such a stream back, and
// measures how far two sets of frames differ. Encoding writes the three header packets on pages of
// their own, then submits the PCM in chunks, with drain moving finished packets into pages after
// each chunk. Decoding pulls bytes through memory_read and returns planar frames on the 16-bit
// scale, whatever the source's bit depth was.
void append_page(const ogg_page& page, std::vector<uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// libvorbis's encoder state, freed in reverse order whatever happens.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set once dsp and block are initialised. Until then the destructor must leave both alone,
    // since clearing them would work on indeterminate memory.
    bool dsp_ready = false;
    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        ogg_stream_init(&stream, 1);
    }
    ~Encoder() {
        ogg_stream_clear(&stream);
        if (dsp_ready) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// Packets out of the encoder into pages; at the end of the stream, the last page too.
void drain(Encoder& e, std::vector<uint8_t>& out) {
    ogg_packet packet;
    ogg_page page;
    // Blocks go through the bitrate manager rather than straight to a packet, which is why
    // vorbis_analysis gets a null packet. Each layer is emptied before the next block is taken.
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
            ogg_stream_packetin(&e.stream, &packet);
            while (ogg_stream_pageout(&e.stream, &page) > 0) append_page(page, out);
        }
    }
    while (ogg_stream_flush(&e.stream, &page) > 0) append_page(page, out);
}

// A read cursor over bytes the caller owns; pos never passes size.
struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

size_t memory_read(void* to, size_t size, size_t count, void* source) {
    MemoryFile& f = *static_cast<MemoryFile*>(source);
    size_t n = size * count;
    // Short reads are cut to what is left, so at the end 0 items are returned, which vorbisfile
    // takes as end of file.
    if (n > f.size - f.pos) n = f.size - f.pos;
    std::memcpy(to, f.data + f.pos, n);
    f.pos += n;
    return size ? n / size : 0;
}

}  // namespace

bool vorbis_encode(const tracker::Sample& s, uint32_t rate, float quality, VorbisStream& out) {
    out = VorbisStream{};
    const int channels = s.stereo ? 2 : 1;
    const size_t frames = tracker::frames(s);
    if (frames == 0) return false;
    Encoder e;
    // A rate, channel count or quality that libvorbis rejects ends here, with dsp_ready still
    // false. The setup call takes quality on a scale a tenth of ours: 6 becomes 0.6.
    if (vorbis_encode_init_vbr(&e.info, channels, static_cast<long>(rate), quality / 10.0f) != 0)
        return false;
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dsp_ready = true;
    ogg_packet identification, comments, codebooks;
    // The decoder needs these three packets first and in this order. Flushing them before any
    // audio is submitted makes the audio start on a fresh page, so header_bytes is a clean cut
    // between the two.
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) > 0) append_page(page, out.bytes);
    out.header_bytes = out.bytes.size();

    const float scale = s.sixteen_bit ? 1.0f / 32768.0f : 1.0f / 128.0f;
    constexpr size_t chunk = 4096;
    for (size_t at = 0; at < frames; at += chunk) {
        size_t n = frames - at < chunk ? frames - at : chunk;
        // The buffer belongs to the encoder and holds one plane per channel. The source is planar
        // too: with 10000 stereo frames, the second chunk's first right value is pcm[10000 +
        // 4096].
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
        for (int c = 0; c < channels; ++c)
            for (size_t i = 0; i < n; ++i) buffer[c][i] = s.pcm[c * frames + at + i] * scale;
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
        drain(e, out.bytes);
    }
    // Writing 0 frames declares the end of the input, so the encoder releases its remaining blocks
    // and marks the last packet; the drain after it collects them.
    vorbis_analysis_wrote(&e.dsp, 0);
    drain(e, out.bytes);
    return true;
}

bool vorbis_decode(const uint8_t* data, size_t size, std::vector<float>& out) {
    out.clear();
    MemoryFile file{data, size};
    // Without seek and tell the stream is read strictly forwards, and without close the bytes stay
    // the caller's.
    ov_callbacks callbacks{memory_read, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
    vorbis_info* info = ov_info(&vf, -1);
    const int channels = info ? info->channels : 0;
    std::vector<std::vector<float>> planes(channels);
    int section = 0;
    bool ok = channels > 0;
    while (ok) {
        float** pcm = nullptr;
        // n counts frames per channel, and pcm points into the decoder's own storage, so the
        // values are copied out before the next call. A negative n is a gap or damaged data and
        // fails the whole decode.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        for (int c = 0; c < channels; ++c)
            for (long i = 0; i < n; ++i) planes[c].push_back(pcm[c][i] * 32768.0f);
    }
    ov_clear(&vf);
    for (const std::vector<float>& p : planes) out.insert(out.end(), p.begin(), p.end());
    return ok;
}

double snr_db(const std::vector<float>& reference, const std::vector<float>& coded) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        // Frames missing from coded count as silence, and those beyond the reference are ignored.
        // A lone 100 coded as 90 gives 10000 / 100, or 20 dB.
        double d = (i < coded.size() ? coded[i] : 0.0) - reference[i];
        signal += double{reference[i]} * reference[i];
        noise += d * d;
    }
    // Tested before the signal, so two silent inputs count as equal.
    if (noise == 0) return std::numeric_limits<double>::infinity();
    if (signal == 0) return -std::numeric_limits<double>::infinity();
    return 10 * std::log10(signal / noise);
}

}  // namespace mo3
