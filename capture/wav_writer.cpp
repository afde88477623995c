// A streaming writer of 16-bit stereo WAV files.
#include "capture/wav_writer.h"

#include <cerrno>
#include <vector>

namespace {

constexpr int channels = 2;
constexpr int bytes_per_frame = 2 * channels;
// The RIFF size field holds 36 plus the data bytes and must fit in 32 bits: at most 1073741814
// frames, 4294967256 bytes, giving 4294967292.
constexpr uint64_t max_data_bytes = 0xffffffffu - 36;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Always 44 bytes, so close_wav can write the final header over the provisional one without
// touching the samples.
std::vector<uint8_t> header(int rate, uint32_t data_bytes) {
    std::vector<uint8_t> h;
    for (char c : std::string("RIFF")) h.push_back(static_cast<uint8_t>(c));
    put32(h, 36 + data_bytes);
    for (char c : std::string("WAVEfmt ")) h.push_back(static_cast<uint8_t>(c));
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, channels);
    put32(h, static_cast<uint32_t>(rate));
    put32(h, static_cast<uint32_t>(rate) * bytes_per_frame);
    put16(h, bytes_per_frame);
    put16(h, 16);
    for (char c : std::string("data")) h.push_back(static_cast<uint8_t>(c));
    put32(h, data_bytes);
    return h;
}

// Keeps only the first cause. Once failed is set, put writes nothing, so a null file from a failed
// open is never used.
void fail(WavWriter& w, int error_number) {
    if (w.failed) return;
    w.failed = true;
    w.error_number = error_number;
}

bool put(WavWriter& w, const void* data, size_t size) {
    if (!w.failed && std::fwrite(data, 1, size, w.file) != size) fail(w, errno);
    return !w.failed;
}

}  // namespace

bool open_wav(WavWriter& w, const std::string& path, int rate) {
    w = WavWriter{};
    w.rate = rate;
    w.file = std::fopen(path.c_str(), "wb");
    if (w.file == nullptr) {
        fail(w, errno);
        return false;
    }
    const std::vector<uint8_t> h = header(rate, 0);
    return put(w, h.data(), h.size());
}

bool append_wav(WavWriter& w, const int16_t* samples, uint64_t frames) {
    // Checked before writing: a chunk that would pass the limit is dropped whole, since put
    // refuses it.
    if ((w.frames + frames) * bytes_per_frame > max_data_bytes) fail(w, 0);
    // Little-endian on the page whatever the machine.
    std::vector<uint8_t> bytes;
    bytes.reserve(frames * bytes_per_frame);
    // The cast keeps the two's complement bits: -2 becomes 0xfffe, stored as fe ff.
    for (uint64_t i = 0; i < frames * channels; ++i) put16(bytes, static_cast<uint16_t>(samples[i]));
    w.frames += frames;
    return put(w, bytes.data(), bytes.size());
}

bool close_wav(WavWriter& w) {
    if (w.file == nullptr) return false;
    // After a failure this count may not match the file, but the header is then not written.
    const std::vector<uint8_t> h = header(w.rate, static_cast<uint32_t>(w.frames * bytes_per_frame));
    if (!w.failed && std::fseek(w.file, 0, SEEK_SET) != 0) fail(w, errno);
    put(w, h.data(), h.size());
    // Closed even after a failure, to release the handle; buffered bytes are flushed here, so a
    // full disk may only show now.
    if (std::fclose(w.file) != 0) fail(w, errno);
    w.file = nullptr;
    return !w.failed;
}
