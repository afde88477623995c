// fixedpoint-tools capture, run as a program on the build's data files and a
// stand-in song of known timing: the folder output against the frame tool,
// the video files through ffprobe and ffmpeg, the refusals, stand-in
// encoders that fail, the signals that stop it and a file-size limit. Every
// run gets a TMPDIR of its own, which must be empty again after it.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/clock.h"
#include "tests/support/placeholder_music.h"
#include "tests/support/temp_folder.h"
#include "tracker/mo3/mo3_file.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> decode_png(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return {};
    return rgb;
}

struct FrameClocksLine {
    int32_t tick;
    uint32_t position;
    int32_t start_tick;
};

// The --clocks file: "frame tick 0xposition start_tick layer_tick".
std::vector<FrameClocksLine> read_clocks(const fs::path& path) {
    std::istringstream in(read_text(path));
    std::vector<FrameClocksLine> lines;
    uint64_t frame = 0;
    int32_t layer = 0;
    FrameClocksLine l{};
    while (in >> frame >> l.tick >> std::hex >> l.position >> std::dec >> l.start_tick >> layer) {
        EXPECT_EQ(frame, lines.size());
        EXPECT_EQ(layer, l.tick - l.start_tick);
        lines.push_back(l);
    }
    return lines;
}

class CaptureToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = make_temp_folder("capture_tool_test");
        ASSERT_FALSE(folder.empty());
        data = folder / "data";
        fs::create_directory(data);
        fs::create_directory(folder / "tmp");
        for (const char* name : {"titolo.raw", "scroll.raw", "creds.raw", "banana.3dr"})
            fs::copy_file(fs::path(FP_DATA_DIR) / name, data / name);
        // Order 0 lasts 16 rows of 60 ms: the music leaves it 0.96 s in.
        std::vector<uint8_t> mo3;
        ASSERT_EQ(mo3::write_mo3(make_placeholder_music(3, 16), mo3::Mo3Options{}, mo3), "");
        std::ofstream(data / "music.mo3", std::ios::binary)
            .write(reinterpret_cast<const char*>(mo3.data()), static_cast<std::streamsize>(mo3.size()));
    }
    void TearDown() override {
        // Good or failed, a capture leaves nothing in the temporary directory.
        EXPECT_TRUE(fs::is_empty(folder / "tmp")) << fs::directory_iterator(folder / "tmp")->path();
        fs::remove_all(folder);
    }

    // Runs "fixedpoint-tools SUBCOMMAND ARGS" in the test's folder, after
    // `env` (assignments, a command prefix or a "ulimit ...;"); the exit
    // code, with standard output and error in `output`.
    int run(const std::string& args, const std::string& env = "") {
        const std::string command = "cd '" + folder.string() + "' && export TMPDIR='" +
                                    (folder / "tmp").string() + "'; " + env + " '" FIXEDPOINT_TOOLS "' " +
                                    args + " >output.txt 2>&1 </dev/null";
        const int status = std::system(command.c_str());
        output = read_text(folder / "output.txt");
        fs::remove(folder / "output.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // ffprobe's "key=value|..." lines for the streams of a file; frames as
    // counted by decoding.
    std::string probe(const std::string& file, const char* streams, const char* entries) {
        const std::string command = std::string("ffprobe -v error -count_frames -select_streams ") + streams +
                                    " -show_entries stream=" + entries + " -of compact=nk=0 '" +
                                    (folder / file).string() + "' >'" + (folder / "probe.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return read_text(folder / "probe.txt");
    }
    // The md5 of each decoded video frame as 8-bit RGB, in order.
    std::string frame_md5s(const std::string& input) {
        const std::string command = "cd '" + folder.string() + "' && ffmpeg -v error " + input +
                                    " -map 0:v -pix_fmt rgb24 -f framemd5 - | grep -v '^#' | "
                                    "cut -d, -f6 >md5.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return read_text(folder / "md5.txt");
    }
    // Every file the test's folder and TMPDIR hold besides the data and the
    // stand-in encoders.
    std::vector<std::string> leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "data" && name != "tmp" && name != "bin") names.push_back(name);
        }
        for (const auto& entry : fs::directory_iterator(folder / "tmp"))
            names.push_back("tmp/" + entry.path().filename().string());
        return names;
    }
    // A shell script as the only ffmpeg the capture finds: the first entry of
    // PATH is a folder named ffmpeg, which is no program to run.
    std::string stand_in_ffmpeg(const std::string& script) {
        fs::create_directories(folder / "bin" / "shadow" / "ffmpeg");
        const fs::path program = folder / "bin" / "ffmpeg";
        std::ofstream(program) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(program, fs::perms::owner_all);
        return "PATH='" + (folder / "bin" / "shadow").string() + ":" + (folder / "bin").string() +
               "':\"$PATH\"";
    }
    // Starts a two-minute capture, far longer than the test waits, whose
    // stand-in encoder runs `encoder` once it has marked that it started;
    // `number` lands 0.3 s after that. The wait status, and the seconds from
    // the signal to the capture's end (one that has not ended 20 s on is
    // killed).
    int signalled_capture(const std::string& encoder, int number, double& seconds) {
        const fs::path started = folder / "bin" / "started";
        const std::string command = "cd '" + folder.string() + "' && export " +
                                    stand_in_ffmpeg(": >'" + started.string() + "'; " + encoder) +
                                    " TMPDIR='" + (folder / "tmp").string() +
                                    "' && exec env --default-signal=HUP,INT,QUIT,TERM '" FIXEDPOINT_TOOLS
                                    "' capture --data data --seconds 120 out.mp4 >output.txt 2>&1 </dev/null";
        const pid_t pid = fork();
        if (pid == 0) {
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 3000 && !fs::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, number);
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        for (int i = 0; i < 2000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        output = read_text(folder / "output.txt");
        fs::remove(folder / "output.txt");
        fs::remove(started);
        return status;
    }

    fs::path folder, data;
    std::string output;
};

TEST_F(CaptureToolTest, FolderHoldsTheDemosFramesAndAudio) {
    ASSERT_EQ(run("capture --data data --seconds 2 --size 320x200 --clocks clocks.txt frames/"), 0) << output;
    const std::vector<FrameClocksLine> clocks = read_clocks(folder / "clocks.txt");
    ASSERT_EQ(clocks.size(), 120u);
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(folder / "frames"))
        pngs += entry.path().extension() == ".png";
    EXPECT_EQ(pngs, 120);
    EXPECT_TRUE(fs::exists(folder / "frames" / "frame00119.png"));

    // 2 s of 44.1 kHz stereo 16-bit: 88,200 frames after a 44-byte header.
    const std::string wav = read_text(folder / "frames" / "audio.wav");
    ASSERT_EQ(wav.size(), 44u + 4u * 88200u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8 |
               uint32_t(uint8_t(wav[at + 2])) << 16 | uint32_t(uint8_t(wav[at + 3])) << 24;
    };
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), 4u * 88200u);
    EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos) << "silent";

    // Frame i is at i/60 s. Order 1 begins at sample 42,336: frame 57 starts
    // at 41,895 and still hears order 0; frame 58 (42,630) latches at its tick.
    for (int i : {0, 30, 60, 119}) EXPECT_EQ(clocks[i].tick, seconds_to_tick(i / 60.0)) << i;
    EXPECT_EQ(clocks[57].position & 0xff, 0u);
    EXPECT_EQ(clocks[57].start_tick, 0);
    EXPECT_EQ(clocks[58].position & 0xff, 1u);
    EXPECT_EQ(clocks[58].start_tick, seconds_to_tick(58 / 60.0));
    EXPECT_EQ(clocks[119].start_tick, clocks[58].start_tick);

    // Each frame is the frame tool's at the same clocks.
    for (int i : {0, 57, 58, 119}) {
        const FrameClocksLine& c = clocks[i];
        ASSERT_EQ(run("frame --data data --tick " + std::to_string(c.tick) + " --position " +
                      std::to_string(c.position) + " --start-tick " + std::to_string(c.start_tick) +
                      " --out tool.png"),
                  0)
            << output;
        char name[32];
        std::snprintf(name, sizeof name, "frame%05d.png", i);
        const std::vector<uint8_t> captured = decode_png(folder / "frames" / name);
        ASSERT_EQ(captured.size(), 320u * 200u * 3u) << name;
        EXPECT_TRUE(captured == decode_png(folder / "tool.png")) << name;
    }

    // A second run gives the same bytes, written into the existing folder.
    ASSERT_EQ(run("capture --data data --seconds 2 --size 320x200 again"), 2)
        << "no folder yet: not a folder";
    fs::create_directory(folder / "again");
    ASSERT_EQ(run("capture --data data --seconds 2 --size 320x200 again"), 0) << output;
    for (const auto& entry : fs::directory_iterator(folder / "frames")) {
        const fs::path twin = folder / "again" / entry.path().filename();
        EXPECT_TRUE(read_text(entry.path()) == read_text(twin)) << twin;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "again"), {}), 121);
}

const char* const video_entries = "codec_name,width,height,sample_aspect_ratio,r_frame_rate,nb_read_frames";
const char* const audio_entries = "codec_name,sample_rate,channels";

TEST_F(CaptureToolTest, Mp4ShowsTheDemosFramesUpToTheEncodersLoss) {
    ASSERT_EQ(run("capture --data data --seconds 2 demo.mp4"), 0) << output;
    EXPECT_EQ(probe("demo.mp4", "v", video_entries),
              "stream|codec_name=h264|width=1600|height=1200|sample_aspect_ratio=1:1|r_frame_rate=60/1|"
              "nb_read_frames=120\n");
    EXPECT_EQ(probe("demo.mp4", "a", audio_entries), "stream|codec_name=aac|sample_rate=44100|channels=2\n");
    // The MP4 keeps the audio's length in samples: the 2 s exactly.
    EXPECT_EQ(probe("demo.mp4", "a", "duration_ts"), "stream|duration_ts=88200\n");
    // The frame of second 1 against the frame tool's, scaled up: the
    // encoder's loss and 4:2:0's (about 41 dB; the colour edges of 5-wide
    // pixels alone keep it below 43), where a wrong colour matrix gives 30.
    const std::string command = "cd '" SOURCE_DIR "' && TOOLS='" FIXEDPOINT_TOOLS "' scripts/capture-psnr '" +
                                (folder / "demo.mp4").string() + "' 1 '" + data.string() + "' >'" +
                                (folder / "psnr.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(folder / "psnr.txt");
    const std::string psnr = read_text(folder / "psnr.txt");
    ASSERT_EQ(psnr.rfind("frame 60: PSNR ", 0), 0u) << psnr;
    EXPECT_GT(std::stod(psnr.substr(15)), 38.0) << psnr;
}

TEST_F(CaptureToolTest, MkvHoldsTheFoldersFramesAndSamplesExactly) {
    // At 1280 x 800, the exact 4x whose pixels are marked 5:6.
    ASSERT_EQ(run("capture --data data --seconds 2 --size 1280x800 demo.mkv"), 0) << output;
    ASSERT_EQ(run("capture --data data --seconds 2 --size 1280x800 frames/"), 0) << output;
    EXPECT_EQ(probe("demo.mkv", "v", video_entries),
              "stream|codec_name=ffv1|width=1280|height=800|sample_aspect_ratio=5:6|r_frame_rate=60/1|"
              "nb_read_frames=120\n");
    EXPECT_EQ(probe("demo.mkv", "a", audio_entries), "stream|codec_name=flac|sample_rate=44100|channels=2\n");
    const std::string mkv = frame_md5s("-i demo.mkv");
    EXPECT_EQ(std::count(mkv.begin(), mkv.end(), '\n'), 120);
    EXPECT_EQ(mkv, frame_md5s("-framerate 60 -i frames/frame%05d.png"));
    const std::string decode =
        "cd '" + folder.string() + "' && ffmpeg -v error -i demo.mkv -map 0:a -f s16le pcm";
    ASSERT_EQ(std::system(decode.c_str()), 0);
    EXPECT_TRUE(read_text(folder / "pcm") == read_text(folder / "frames" / "audio.wav").substr(44));
}

TEST_F(CaptureToolTest, WebmCarries4To3InItsPixels) {
    ASSERT_EQ(run("capture --data data --seconds 2 demo.webm"), 0) << output;
    EXPECT_EQ(probe("demo.webm", "v", video_entries),
              "stream|codec_name=vp9|width=1600|height=1200|sample_aspect_ratio=1:1|r_frame_rate=60/1|"
              "nb_read_frames=120\n");
    EXPECT_EQ(probe("demo.webm", "a", audio_entries),
              "stream|codec_name=opus|sample_rate=48000|channels=2\n");
}

// 16-bit stereo samples of a WAV file written by the capture.
std::vector<int16_t> wav_samples(const std::string& wav) {
    std::vector<int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    return samples;
}

double rms_dbfs(const int16_t* samples, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    return 10 * std::log10(std::max(sum / count, 1e-12) / (32768.0 * 32768.0));
}

TEST_F(CaptureToolTest, AWholePassFadesOutAtItsEnd) {
    // The stand-in song lasts 2.88 s: 173 frames, the last 120 in the fade.
    ASSERT_EQ(run("capture --data data --size 320x200 faded/"), 0) << output;
    ASSERT_EQ(run("capture --data data --size 320x200 --fade 0 plain/"), 0) << output;
    const auto frame = [&](const char* sub, int i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%05d.png", i);
        return decode_png(folder / sub / name);
    };
    const auto mean_level = [](const std::vector<uint8_t>& rgb) {
        return std::accumulate(rgb.begin(), rgb.end(), 0.0) / std::max<size_t>(rgb.size(), 1);
    };
    ASSERT_TRUE(fs::exists(folder / "faded" / "frame00172.png"));
    ASSERT_FALSE(fs::exists(folder / "faded" / "frame00173.png"));
    for (int i = 0; i < 53; ++i) ASSERT_TRUE(frame("faded", i) == frame("plain", i)) << "frame " << i;
    EXPECT_FALSE(frame("faded", 53) == frame("plain", 53));
    EXPECT_GT(mean_level(frame("plain", 172)), 20.0);
    EXPECT_LT(mean_level(frame("faded", 172)), 1.0);

    const std::vector<int16_t> faded = wav_samples(read_text(folder / "faded" / "audio.wav"));
    const std::vector<int16_t> plain = wav_samples(read_text(folder / "plain" / "audio.wav"));
    ASSERT_EQ(faded.size(), plain.size());
    const size_t fade_start = faded.size() - 2 * 2 * 44100, tenth = 2 * 4410;
    EXPECT_TRUE(std::equal(faded.begin(), faded.begin() + fade_start, plain.begin()));
    EXPECT_GT(rms_dbfs(plain.data() + plain.size() - tenth, tenth), -40.0);
    EXPECT_LT(rms_dbfs(faded.data() + faded.size() - tenth, tenth), -40.0);

    // A clip of --seconds ends as it is.
    ASSERT_EQ(run("capture --data data --size 320x200 --seconds 2 clip/"), 0) << output;
    EXPECT_TRUE(frame("clip", 119) == frame("plain", 119));
}

TEST_F(CaptureToolTest, RefusalsLeaveNothingBehind) {
    const struct {
        const char* args;
        int code;
        const char* says;
    } cases[] = {
        {"capture --data data out.avi", 2, "must end in .mp4"},
        {"capture --data data --fps 0 out.mp4", 2, "--fps"},
        {"capture --data data --fps 60x out.mp4", 2, "--fps"},
        {"capture --data data --fps ' 60' out.mp4", 2, "--fps"},
        {"capture --data data --seconds +2 out.mp4", 2, "--seconds"},
        {"capture --data data --size 1280 out.mp4", 2, "--size"},
        {"capture --data data --size 100x100 out.mp4", 2, "--size"},
        {"capture --data data --size 1281x800 out.mp4", 2, "even"},
        {"capture --data data --seconds 0 out.mp4", 2, "--seconds"},
        {"capture --data data --seconds 2 --loop out.mp4", 2, "exclude"},
        {"capture --data data --fade -1 out.mp4", 2, "--fade"},
        {"capture --data data --seconds 2 no/such/folder/out.mp4", 1, "cannot be written"},
        {"capture --data data --seconds 2 no/such/folder/", 1, "cannot be written"},
        {"capture --data missing --seconds 2 out/", 1, "refused"},
        {"capture --data data --seconds 0.1 --clocks no/such/clocks.txt out/", 1,
         "clocks.txt\" cannot be written"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.args << "\n" << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.args << "\n" << output;
    }
    // Without ffmpeg a video is refused; a folder still works.
    EXPECT_EQ(run("capture --data data --seconds 2 out.mp4", "PATH=/nonexistent"), 1);
    EXPECT_NE(output.find("install it"), std::string::npos) << output;
    EXPECT_NE(output.find("folder"), std::string::npos) << output;
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    EXPECT_EQ(run("capture --data data --seconds 0.1 --size 320x200 out/", "PATH=/nonexistent"), 0) << output;

    // No song: refused. The IT the MO3 is made from stands in for it.
    fs::remove(data / "music.mo3");
    EXPECT_EQ(run("capture --data data --seconds 0.1 none/"), 1);
    EXPECT_NE(output.find("music.mo3\" cannot be read: the folder holds no song"), std::string::npos)
        << output;
    const std::vector<uint8_t> it = placeholder_music_image(3, 16);
    std::ofstream(data / "music.it", std::ios::binary)
        .write(reinterpret_cast<const char*>(it.data()), static_cast<std::streamsize>(it.size()));
    EXPECT_EQ(run("capture --data data --seconds 0.1 --size 320x200 it/"), 0) << output;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "it"), {}), 7);  // 6 frames and the WAV
}

TEST_F(CaptureToolTest, AnEncoderThatFailsIsToldAndLeavesNothing) {
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        // Gone before the first frame: its pipe must close for the capture.
        {"echo 'stand-in: no such codec' >&2; exit 1",
         "ffmpeg failed (exit code 1):\nstand-in: no such codec"},
        {"kill -TERM $$", "ffmpeg failed (signal 15)"},
        {"exit 0", "ffmpeg ended (exit code 0) before it had taken every frame"},
        // Takes every frame and ends well, but leaves no file or an empty one.
        {"exec cat >/dev/null", "\"out.mkv\" came out empty"},
        {"for a; do out=$a; done; rm \"$out\"; exec cat >/dev/null", "\"out.mkv\" came out empty"},
    };
    for (const auto& c : cases) {
        // timeout ends a capture that hangs (exit 124).
        EXPECT_EQ(run("capture --data data --seconds 2 --size 320x200 out.mkv",
                      stand_in_ffmpeg(c.script) + " timeout -k 2 10"),
                  1)
            << c.script << "\n"
            << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.script << "\n" << output;
        EXPECT_TRUE(leftovers().empty()) << c.script << ": " << leftovers().front();
    }
}

TEST_F(CaptureToolTest, EveryStopSignalEndsItAtOnceAndLeavesNothing) {
    // A closed terminal (SIGHUP) stops it as SIGTERM and Ctrl-C do; SIGQUIT
    // cleans up, then ends it as SIGQUIT does. The encoder keeps up, or has
    // stopped reading with a frame half written.
    const struct {
        const char* encoder;
        int number;
    } cases[] = {{"exec cat >/dev/null", SIGINT},
                 {"exec cat >/dev/null", SIGTERM},
                 {"exec cat >/dev/null", SIGHUP},
                 {"exec cat >/dev/null", SIGQUIT},
                 {"exec sleep 60", SIGTERM}};
    for (const auto& [encoder, number] : cases) {
        SCOPED_TRACE(std::string(encoder) + ", " + strsignal(number));
        double seconds = 0;
        const int status = signalled_capture(encoder, number, seconds);
        if (number == SIGQUIT) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130)
                << strsignal(number) << ": " << status;
        }
        // At the next frame: the thousands of frames left take many seconds.
        EXPECT_LT(seconds, 5.0);
        EXPECT_NE(output.find("stopped; nothing was written"), std::string::npos) << output;
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    }
}

TEST_F(CaptureToolTest, AFileSizeLimitFailsTheWriteAndLeavesNothing) {
    const struct {
        const char* args;
        int blocks;  // of 512 bytes: sh's ulimit -f
        const char* says;
    } cases[] = {
        {"--seconds 2 --size 320x200 out.mkv", 200, "audio.wav\" cannot be written: File too large"},
        {"--seconds 2 out.mkv", 2000, "ffmpeg failed (exit code 1):"},  // its 5 MB after a WAV of 353 KB
        {"--seconds 0.05 frames/", 20,
         "frame00000.png\" cannot be written: File too large"},  // WAV 9 KB, frame 13 KB
    };
    for (const auto& c : cases) {
        const std::string env = "ulimit -f " + std::to_string(c.blocks) + ";";
        EXPECT_EQ(run(std::string("capture --data data ") + c.args, env), 1) << c.args << "\n" << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << c.args << "\n" << output;
        EXPECT_TRUE(leftovers().empty()) << c.args << ": " << leftovers().front();
    }
}

TEST_F(CaptureToolTest, CtrlCStopsAndRemovesWhatItMade) {
    for (const char* out : {"long.mp4", "long/"}) {
        // SIGINT a second in, well before a minute of video is done.
        const int code =
            run(std::string("capture --data data --seconds 60 ") + out, "timeout --preserve-status -s INT 1");
        EXPECT_EQ(code, 130) << out << "\n" << output;
        EXPECT_NE(output.find("stopped"), std::string::npos) << output;
        EXPECT_TRUE(leftovers().empty()) << out << ": " << leftovers().front();
    }
}

}  // namespace
