// Arranges a song: text tracks to note events, note events to IT patterns.
#include "content/song/arrange.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "content/song/instruments.h"

namespace song {

namespace {

// Splits on whitespace, dropping the '|' bar marks; "TOKEN*N" stands for N
// copies of TOKEN (N up to the longest section's rows).
std::vector<std::string> tokens_of(const char* text) {
    std::vector<std::string> out;
    if (!text) return out;
    std::string word;
    // The closing zero is treated as one more separator, so the last word is stored before the
    // loop ends.
    for (const char* p = text;; ++p) {
        char c = *p;
        if (c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '|') {
            size_t star = word.find('*');
            int copies = 1;
            // A repeat needs text before the star and one or two digits after it: ".*16" gives
            // sixteen rests. Anything else, such as "a4*100", stays as written and is refused
            // later by read_pitch.
            if (star != std::string::npos && star > 0 && star + 1 < word.size() && star + 3 >= word.size() &&
                word.find_first_not_of("0123456789", star + 1) == std::string::npos) {
                copies = std::min(std::atoi(word.c_str() + star + 1), max_section_rows);
                word.resize(star);
            }
            // Empty words between neighbouring separators are dropped, and a count of 0 inserts
            // nothing.
            if (!word.empty()) out.insert(out.end(), copies, word);
            word.clear();
            if (c == 0) break;
        } else {
            word += c;
        }
    }
    return out;
}

// One character a row, spaces and '|' dropped.
std::string steps_of(const char* text) {
    std::string out;
    if (!text) return out;
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '|' && *p != '\n' && *p != '\t') out += *p;
    return out;
}

// Semitones above C, looked up by letter starting from a, hence the 9 in front. Upper-case letters
// give -1; parse_chord lowers its root letter before calling.
int pitch_class_of(char letter) {
    static const int classes[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    return letter >= 'a' && letter <= 'g' ? classes[letter - 'a'] : -1;
}

// The volume at which a step character strikes, or -1 for a rest.
int step_volume(char c, int level) {
    if (c == 'x' || c == 'o') return level;
    if (c == 'X' || c == 'O') return 64;
    // Spreads 1..9 over the volume range with rounding: 5 gives (320 + 4) / 9 = 36 and 9 gives 580
    // / 9 = 64.
    if (c >= '1' && c <= '9') return ((c - '0') * 64 + 4) / 9;
    // Only the volume is settled here; read_drums adds the repeated strike as an effect.
    if (c == 'r' || c == 'R') return level;
    return -1;
}

// Lower-case digits are not accepted; the -1 makes read_melody report a bad effect.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Carries the row count and the error text of one section through all its track readers. It refers
// to the section without owning it, so the section must outlive it.
struct Reader {
    const Section& section;
    int rows;
    std::string error;

    bool fail(const char* track, const std::string& what) {
        // The first message is kept and later ones are ignored. The constant false lets a reader
        // report and leave in one statement.
        if (error.empty()) error = "section \"" + std::string(section.name) + "\", " + track + ": " + what;
        return false;
    }
};

// A note name ("c#5") or a chord degree ("<5", "10") to a MIDI note.
bool read_pitch(const std::string& text, const Chord& chord, int low, int& note) {
    if (text.empty()) return false;
    if (pitch_class_of(text[0]) >= 0) {
        int pc = pitch_class_of(text[0]);
        size_t at = 1;
        // The first letter is always the note, so "b4" is B and "bb4" is B flat.
        if (at < text.size() && (text[at] == '#' || text[at] == 'b')) pc += text[at++] == '#' ? 1 : -1;
        if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') return false;
        // Octave 4 starts at 60, so "c#5" is 12 * 6 + 1 = 73. A flat on c steps below its octave:
        // "cb4" is 59.
        note = 12 * (text[at] - '0' + 1) + pc;
        return true;
    }
    size_t at = 0;
    int shift = 0;
    if (text[0] == '<') shift = -12, at = 1;
    std::string number = text.substr(at);
    static const char* degrees[] = {"1", "3", "5", "7", "8", "10", "12", "14", "15"};
    int which = -1;
    for (int i = 0; i < 9; ++i)
        if (number == degrees[i]) which = i;
    if (which < 0) return false;
    // The first eight degrees are root, third, fifth and seventh twice over. "10" is at index 5,
    // so step 5 % 4 = 1 with octave 12: the third, an octave up. "15" stands apart as the root two
    // octaves up.
    int step = which == 8 ? 0 : which % 4;
    int octave = which == 8 ? 24 : which >= 4 ? 12 : 0;
    if (step >= static_cast<int>(chord.intervals.size())) return false;  // a seventh of a triad
    // The lowest root at or above `low`. The remainder of a negative number is negative in C++,
    // hence the added 12: for C (0) and low 33, -33 % 12 is -9, which becomes 3 and gives 36.
    int root = low + ((chord.root - low) % 12 + 12) % 12;
    note = root + chord.intervals[step] + octave + shift;
    return true;
}

// Appends at most one event per row, in row order. sounding_at and echo_of stop at the first event
// that lies too late, so they depend on that order.
bool read_melody(Reader& r, const char* track, const char* text, const std::vector<Chord>& chords, int low,
                 int level, int sample, std::vector<Event>& out) {
    std::vector<std::string> tokens = tokens_of(text);
    if (tokens.empty()) return true;
    // A short text repeats, but it must fit a whole number of times: 16 tokens play four times in
    // 64 rows, while 48 are refused.
    if (r.rows % tokens.size() != 0)
        return r.fail(track, std::to_string(tokens.size()) + " rows do not divide the section");
    for (int row = 0; row < r.rows; ++row) {
        std::string token = tokens[row % tokens.size()];
        if (token == ".") continue;
        // Begins as a note off at the track's level. "^" leaves it that way; a pitch read below
        // replaces the note.
        Event e{row, silence, level, sample};
        size_t bang = token.find('!');
        // The effect is cut off before the volume, so a full token reads "c#5:40!D0F": note,
        // volume 40, effect D with parameter 15. A volume written behind the effect would be taken
        // as part of it and refused.
        if (bang != std::string::npos) {
            const std::string effect = token.substr(bang + 1);
            const int high = effect.size() == 3 ? hex_digit(effect[1]) : -1;
            const int low = effect.size() == 3 ? hex_digit(effect[2]) : -1;
            if (high < 0 || low < 0 || effect[0] < 'A' || effect[0] > 'Z')
                return r.fail(track, "bad effect in \"" + token + "\"");
            e.effect = effect[0];
            e.param = static_cast<uint8_t>(high * 16 + low);
            token = token.substr(0, bang);
            // An effect on a rest must leave the held note and its volume alone, so it gets its
            // own kind of event, for which cell_of writes the effect only.
            if (token == ".") {
                e.note = effect_only;
                out.push_back(e);
                continue;
            }
        }
        size_t colon = token.find(':');
        if (colon != std::string::npos) {
            std::string digits = token.substr(colon + 1);
            if (digits.empty() || digits.size() > 2 ||
                digits.find_first_not_of("0123456789") != std::string::npos || std::atoi(digits.c_str()) > 64)
                return r.fail(track, "bad volume in \"" + token + "\"");
            e.volume = std::atoi(digits.c_str());
            token = token.substr(0, colon);
        }
        if (token != "^") {
            int note = 0;
            // Degrees are read against the chord of this row, so a short repeating figure follows
            // the harmony through the section.
            if (!read_pitch(token, chords[row], low, note))
                return r.fail(track, "cannot read \"" + token + "\"");
            if (note < 0 || note > 119) return r.fail(track, "note out of range: " + token);
            e.note = note;
        }
        out.push_back(e);
    }
    return true;
}

// An open_sample of 0 means the track has no open sound, and 'o' or 'O' is then an error.
bool read_drums(Reader& r, const char* track, const char* text, int level, int sample, int open_sample,
                std::vector<Event>& out) {
    std::string steps = steps_of(text);
    if (steps.empty()) return true;
    if (r.rows % steps.size() != 0)
        return r.fail(track, std::to_string(steps.size()) + " steps do not divide the section");
    for (int row = 0; row < r.rows; ++row) {
        char c = steps[row % steps.size()];
        if (c == '.') continue;
        bool open = c == 'o' || c == 'O';
        if (open && !open_sample) return r.fail(track, std::string("no open sound: '") + c + "'");
        int volume = step_volume(c, level);
        if (volume < 0) return r.fail(track, std::string("cannot read '") + c + "'");
        // Every drum strikes at note 60; the sample alone makes the difference.
        Event e{row, 60, volume, open ? open_sample : sample};
        // Effect Q strikes the sample again every few ticks: every 3 for 'r', every 2 for 'R'. At
        // the initial speed of 6 ticks a row that is two or three strikes.
        if (c == 'r' || c == 'R') e.effect = 'Q', e.param = c == 'r' ? 0x03 : 0x02;
        out.push_back(e);
    }
    return true;
}

// The three-note voicing of `chord` inside [low, high] that moves least from
// `from`; it holds the root, the third and (when there is one) the seventh.
std::array<int, 3> voice_chord(const Chord& chord, const std::array<int, 3>& from, int low, int high) {
    // The fifth is left out on purpose. Since no pitch class may appear twice, a triad still
    // sounds all three of its notes, while a seventh chord gives up its fifth: Cmaj7 is voiced
    // from C, E and B.
    std::vector<int> needed = {chord.intervals[0], chord.intervals[1]};
    if (chord.intervals.size() > 3) needed.push_back(chord.intervals[3]);
    auto in_chord = [&](int note) {
        for (int i : chord.intervals)
            if ((note - chord.root - i) % 12 == 0) return true;
        return false;
    };
    std::array<int, 3> best = from;
    int best_cost = -1;
    for (int a = low; a <= high; ++a) {
        if (!in_chord(a)) continue;
        // Each voice starts above the one before and stays within an octave of the lowest, so a
        // voicing is in rising order and the voices never cross.
        for (int b = a + 1; b <= high && b - a <= 12; ++b) {
            if (!in_chord(b) || (b - a) % 12 == 0) continue;
            for (int c = b + 1; c <= high && c - a <= 12; ++c) {
                if (!in_chord(c) || (c - a) % 12 == 0 || (c - b) % 12 == 0) continue;
                bool complete = true;
                for (int n : needed) {
                    int pc = (chord.root + n) % 12;
                    if (a % 12 != pc && b % 12 != pc && c % 12 != pc) complete = false;
                }
                if (!complete) continue;
                // Semitones moved, summed voice by voice. From 55, 60, 64 to F major, 57, 60, 65
                // costs 2 + 0 + 1 = 3 and beats 53, 57, 60 at 2 + 3 + 4 = 9.
                int cost = std::abs(a - from[0]) + std::abs(b - from[1]) + std::abs(c - from[2]);
                // A cost of -1 means nothing has been found yet. On a tie the earlier voicing
                // stays, the one with the lower bottom notes. If none fits, `from` is returned
                // unchanged.
                if (best_cost < 0 || cost < best_cost) best = {a, b, c}, best_cost = cost;
            }
        }
    }
    return best;
}

bool read_pad(Reader& r, const Song& song, const char* text, const std::vector<Chord>& chords,
              std::vector<Event>* voices) {
    std::string steps = steps_of(text);
    if (steps.empty()) return true;
    if (r.rows % steps.size() != 0)
        return r.fail("pad", std::to_string(steps.size()) + " steps do not divide the section");
    int middle = (song.pad_low + song.pad_high) / 2;
    // Only the place from which the first chord is voiced; nothing sounds yet, as the volumes of
    // -1 say.
    std::array<int, 3> held = {middle - 5, middle, middle + 4};
    std::array<int, 3> volume = {-1, -1, -1};  // -1: the voice is silent
    for (int row = 0; row < r.rows; ++row) {
        char c = steps[row % steps.size()];
        if (c == '.') continue;
        if (c == '^') {
            // Only sounding voices get a note off. `held` is kept, so the next chord still moves
            // on smoothly from the last voicing.
            for (int v = 0; v < 3; ++v) {
                if (volume[v] >= 0) voices[v].push_back({row, silence, 0, 0});
                volume[v] = -1;
            }
            continue;
        }
        int level = step_volume(c, song.mix[pad_track].level);
        // step_volume accepts the open and repeated strikes too, but the pad has neither, so they
        // are refused by name.
        if (level < 0 || c == 'o' || c == 'O' || c == 'r' || c == 'R')
            return r.fail("pad", std::string("cannot read '") + c + "'");
        // On the pad 'X' is no accent: it strikes all three voices anew at the track's level, so
        // the 64 from step_volume is replaced.
        if (c == 'X') level = song.mix[pad_track].level;
        std::array<int, 3> next = voice_chord(chords[row], held, song.pad_low, song.pad_high);
        for (int v = 0; v < 3; ++v) {
            // A voice is struck only when it was silent, has moved or is forced by 'X'. Going from
            // 57, 60, 65 to 57, 60, 64 strikes the third voice alone; the others ring on, with a
            // volume event if the level changed.
            if (c == 'X' || volume[v] < 0 || next[v] != held[v])
                voices[v].push_back({row, next[v], level, Instrument::pad});
            else if (volume[v] != level)
                voices[v].push_back({row, volume_only, level, 0});
            volume[v] = level;
        }
        held = next;
    }
    return true;
}

bool read_chords(Reader& r, const char* text, std::vector<Chord>& out) {
    std::vector<std::string> names = tokens_of(text);
    if (names.empty() || names.size() > static_cast<size_t>(r.rows))
        return r.fail("chords", "need 1 to " + std::to_string(r.rows) + " chords");
    std::vector<Chord> chords(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        if (!parse_chord(names[i], chords[i])) return r.fail("chords", "cannot read \"" + names[i] + "\"");
    out.clear();
    // Shares the rows out evenly: of 4 chords over 64 rows, row 17 has chord 17 * 4 / 64 = 1.
    // Three chords get 22, 21 and 21 rows. As there are never more names than rows, each chord
    // gets at least one.
    for (int row = 0; row < r.rows; ++row) out.push_back(chords[row * names.size() / r.rows]);
    return true;
}

// The note a channel holds at `row` (silence when none).
int sounding_at(const std::vector<Event>& events, int row) {
    int note = silence;
    for (const Event& e : events) {
        // Events are in row order, so the first later one ends the search. An event on `row`
        // itself counts, so a note struck there is already sounding.
        if (e.row > row) break;
        if (e.note >= silence) note = e.note;
    }
    return note;
}

bool semitone_apart(int a, int b) {
    // Folded to 0..11, so the octave does not matter: 60 against 73 gives 11 and 60 against 71
    // gives 1, the same clash seen from either side.
    int interval = ((a - b) % 12 + 12) % 12;
    return interval == 1 || interval == 11;
}

// The lead again, `delay` rows later and at `percent` of its volume. An echo
// note that would sound a semitone (or a major seventh) from the lead, the pad
// or the bass is stopped on that row: a delay line would smear the chord
// change. The lead's effects stay with the lead.
std::vector<Event> echo_of(const std::vector<std::vector<Event>>& channels, int rows, int delay,
                           int percent) {
    const std::vector<Event>& lead = channels[lead_channel];
    std::vector<Event> delayed;
    for (Event e : lead) {
        if (e.note == effect_only) continue;
        e.row += delay;
        // Later events lie further out still, so the copy can stop here; the echo does not run on
        // into the next section.
        if (e.row >= rows) break;
        e.volume = e.volume * percent / 100;
        e.effect = 0;
        e.param = 0;
        delayed.push_back(e);
    }
    std::vector<Event> out;
    int note = silence;
    size_t next = 0;
    // Every row is visited, not just those with echo events, because a held echo can begin to
    // clash when another channel changes under it.
    for (int row = 0; row < rows; ++row) {
        bool struck = next < delayed.size() && delayed[next].row == row;
        Event e = struck ? delayed[next++] : Event{row, silence, 0, 0};
        // What would be heard if this row's event were let through: its note or note off,
        // otherwise the note still held.
        int heard = struck && e.note >= silence ? e.note : note;
        bool clash = false;
        for (int c : {bass_channel, pad_channel, pad_channel + 1, pad_channel + 2, lead_channel}) {
            int other = sounding_at(channels[c], row);
            if (heard >= 0 && other >= 0 && semitone_apart(heard, other)) clash = true;
        }
        if (clash) {
            if (note >= 0 || struck) out.push_back({row, silence, 0, 0});
            // From here the echo counts as silent, so the following rows cannot clash and one note
            // off is enough. It stays silent until its next strike, even if the clash passes
            // sooner.
            note = silence;
        } else if (struck) {
            out.push_back(e);
            if (e.note >= silence) note = e.note;
        }
    }
    return out;
}

// Ends on the section's last row whatever the channel still holds there.
void end_held_note(std::vector<Event>& events, int rows) {
    if (sounding_at(events, rows - 1) < 0) return;
    if (!events.empty() && events.back().row == rows - 1) {
        Event& last = events.back();
        if (last.note >= 0) return;  // a note struck on the last row rings into the next section
        // A channel has one cell per row, so an event on the last row that strikes no note gives
        // up its place, along with its volume or effect, to the note off.
        last = {rows - 1, silence, 0, 0};
        return;
    }
    events.push_back({rows - 1, silence, 0, 0});
}

// Each duck's channel gives way on the rows where the other strikes. A strike
// is any note, so a ducked kick still ducks the bass under it.
void duck(std::vector<std::vector<Event>>& channels) {
    for (const Duck& d : ducks) {
        const std::vector<Event>& strikes = channels[d.under];
        for (Event& e : channels[d.channel]) {
            // Note offs and volume or effect events are left as they are; only struck notes give
            // way.
            if (e.note < 0) continue;
            for (const Event& k : strikes)
                if (k.row == e.row && k.note >= 0) e.volume = e.volume * d.percent / 100;
        }
    }
}

// The section's level applied to every volume, rounded to the nearest step.
void scale_volumes(std::vector<std::vector<Event>>& channels, int level) {
    // Adding 50 rounds to the nearest. A section level may be as high as 200, hence the clamp: 45
    // at 150 percent gives (6750 + 50) / 100 = 68 and is held at 64.
    for (std::vector<Event>& events : channels)
        for (Event& e : events) e.volume = std::clamp((e.volume * level + 50) / 100, 0, 64);
}

tracker::Cell cell_of(const Event& e) {
    tracker::Cell c;
    c.effect = e.effect;
    c.param = e.param;
    // A note off keeps its effect but writes no volume or instrument.
    if (e.note == silence) {
        c.note = tracker::note_off;  // the instrument's release
        return c;
    }
    if (e.note == effect_only) return c;
    // Volume changes on a held note come this far as well; having no note, they skip the block
    // below and leave the instrument unset.
    c.volume_command = 'v';
    c.volume_value = static_cast<uint8_t>(e.volume);
    if (e.note >= 0) {
        // Cells store notes one higher, so the range 0..119 becomes 1..120.
        c.note = static_cast<uint8_t>(e.note + 1);
        c.instrument = static_cast<uint8_t>(e.sample);
    }
    return c;
}

uint8_t clamp_pan(int pan) { return static_cast<uint8_t>(std::clamp(pan, 0, 64)); }

// The song's numbers, against the ranges the module can hold.
std::string check_song_numbers(const Song& song) {
    // These checks come before arrange narrows the numbers to 8 bits, where a tempo of 300 would
    // quietly turn into 44.
    if (song.tempo < 32 || song.tempo > 255) return "tempo outside 32..255";
    if (song.global_volume < 0 || song.global_volume > 128 || song.mix_volume < 0 || song.mix_volume > 128)
        return "global or mix volume outside 0..128";
    for (const TrackMix& t : song.mix)
        if (t.level < 0 || t.level > 64 || t.channel_volume < 0 || t.channel_volume > 64 || t.pan < 0 ||
            t.pan > 64)
            return "a track's level, channel volume or pan outside 0..64";
    if (song.echo_delay < 1 || song.echo_percent < 0 || song.echo_percent > 100)
        return "echo delay below 1 or echo volume outside 0..100 percent";
    // An octave holds every pitch class, which gives voice_chord a place for each note of a chord.
    // In a narrower range it may find none and hand back the previous voicing.
    if (song.pad_high - song.pad_low < 12) return "the pad's range is narrower than an octave";
    return "";
}

}  // namespace

bool parse_chord(std::string_view name, Chord& out) {
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return false;
    int root = pitch_class_of(static_cast<char>(name[0] - 'A' + 'a'));
    name.remove_prefix(1);
    if (!name.empty() && (name[0] == '#' || name[0] == 'b')) {
        root += name[0] == '#' ? 1 : -1;
        name.remove_prefix(1);
    }
    struct Quality {
        std::string_view suffix;
        std::vector<int> intervals;
    };
    static const Quality qualities[] = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}},
    };
    for (const Quality& q : qualities) {
        // The whole rest of the name has to match, so the order of the table does not matter and
        // "Cm7" is not taken for "Cm".
        if (q.suffix == name) {
            // Brings roots that step over the octave back into 0..11: Cb is -1 and becomes 11, B#
            // is 12 and becomes 0.
            out.root = (root + 12) % 12;
            out.intervals = q.intervals;
            return true;
        }
    }
    return false;
}

// Returns an empty text on success. It stops at the first error, and `out` may then be partly
// filled.
std::string perform(const Song& song, std::vector<SectionPlay>& out) {
    if (song.section_count < 1) return "the song has no sections";
    out.assign(song.section_count, {});
    for (int s = 0; s < song.section_count; ++s) {
        const Section& section = song.sections[s];
        Reader r{section, section.rows, ""};
        if (section.rows < 1 || section.rows > max_section_rows)
            return r.fail("rows", "outside 1.." + std::to_string(max_section_rows)), r.error;
        if (section.level < 0 || section.level > 200)
            return r.fail("level", "outside 0..200 percent"), r.error;
        SectionPlay& play = out[s];
        play.rows = section.rows;
        play.channels.assign(channel_count, {});
        std::vector<std::vector<Event>>& ch = play.channels;
        const TrackMix* mix = song.mix;
        // The chords must be read first, because the bass, pad, arp and lead look up play.chord
        // row by row. The chain stops at the first reader that fails.
        if (!read_chords(r, section.chords, play.chord) ||
            !read_drums(r, "kick", section.kick, mix[kick_track].level, kick, 0, ch[kick_channel]) ||
            !read_drums(r, "snare", section.snare, mix[snare_track].level, snare, 0, ch[snare_channel]) ||
            !read_drums(r, "hats", section.hats, mix[hats_track].level, closed_hat, open_hat,
                        ch[hats_channel]) ||
            !read_drums(r, "crash", section.crash, mix[crash_track].level, crash, 0, ch[crash_channel]) ||
            !read_melody(r, "bass", section.bass, play.chord, song.bass_low, mix[bass_track].level, bass,
                         ch[bass_channel]) ||
            !read_pad(r, song, section.pad, play.chord, &ch[pad_channel]) ||
            !read_melody(r, "arp", section.arp, play.chord, song.arp_low, mix[arp_track].level, pluck,
                         ch[arp_channel]) ||
            !read_melody(r, "lead", section.lead, play.chord, song.arp_low + 12, mix[lead_track].level, lead,
                         ch[lead_channel]))
            return r.error;
        // The echoes need the finished lead, bass and pad, so they follow all the readers. Ducking
        // and the section's level come last, so the level covers the echoes too.
        ch[echo_channel] = echo_of(ch, play.rows, song.echo_delay, song.echo_percent);
        // The second echo comes twice as late and is weakened twice: 50 percent becomes 50 * 50 /
        // 100 = 25.
        ch[echo_right_channel] =
            echo_of(ch, play.rows, 2 * song.echo_delay, song.echo_percent * song.echo_percent / 100);
        duck(ch);
        scale_volumes(ch, section.level);
    }
    return "";
}

namespace {

// Whether the section after order `o` strikes its pad on its first row.
bool next_pad_strikes_at_once(const Song& song, const std::vector<SectionPlay>& plays, int o) {
    // Behind the last order the song goes on at restart_order, so that section counts as the next
    // one.
    int next = o + 1 < song.order_count ? o + 1 : song.restart_order;
    const SectionPlay& play = plays[song.orders[next]];
    for (int v = 0; v < 3; ++v) {
        const std::vector<Event>& voice = play.channels[pad_channel + v];
        // The events are in row order, so the first is enough. read_pad writes no note off before
        // a voice has been struck, so an event on row 0 is a strike.
        if (voice.empty() || voice.front().row != 0) return false;
    }
    return true;
}

// The cell on the pattern's last row where the loop's jump can go: the first
// channel from the right without an effect there.
tracker::Cell* free_effect_cell(tracker::Pattern& p) {
    std::vector<tracker::Cell>& row = p.rows.back();
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping.
    for (size_t c = row.size(); c-- > 0;)
        if (row[c].effect == 0) return &row[c];
    return nullptr;
}

}  // namespace

// `out` is assigned at the very end, so it is left untouched when an error text is returned.
std::string arrange(const Song& song, tracker::Module& out) {
    std::string problem = check_song_numbers(song);
    if (!problem.empty()) return problem;
    std::vector<SectionPlay> plays;
    problem = perform(song, plays);
    if (!problem.empty()) return problem;
    if (song.order_count < 1) return "the song has no orders";
    for (int o = 0; o < song.order_count; ++o)
        if (song.orders[o] < 0 || song.orders[o] >= song.section_count)
            return "order " + std::to_string(o) + " names no section";
    if (song.restart_order < 0 || song.restart_order >= song.order_count)
        return "the restart order is outside the order list";

    tracker::Module m;
    m.format = tracker::Format::it;
    m.name = song.name;
    m.message = song.message;
    // IT song messages separate their lines with carriage returns.
    std::replace(m.message.begin(), m.message.end(), '\n', '\r');
    m.channels = channel_count;
    m.initial_speed = 6;
    m.initial_tempo = static_cast<uint8_t>(song.tempo);
    m.global_volume = static_cast<uint8_t>(song.global_volume);
    m.mix_volume = static_cast<uint8_t>(song.mix_volume);
    for (int c = 0; c < channel_count; ++c) {
        const TrackMix& mix = song.mix[channel_tracks[c]];
        m.channel_volume[c] = static_cast<uint8_t>(mix.channel_volume);
        m.channel_pan[c] = clamp_pan(mix.pan);
    }
    // Replaces the pan set in the loop above for the two outer voices; the middle one keeps the
    // track's own. A pan of 32 gives 8, 32 and 56, and clamp_pan holds a track near one side
    // within 0..64.
    m.channel_pan[pad_channel] = clamp_pan(song.mix[pad_track].pan - 24);  // spread the pad's voices wide
    m.channel_pan[pad_channel + 2] = clamp_pan(song.mix[pad_track].pan + 24);
    m.samples = make_instruments();
    m.instruments = make_song_instruments();

    // Held notes end with their section, in the order the song plays them.
    std::vector<bool> ended(plays.size(), false);
    for (int o = 0; o < song.order_count; ++o) {
        const int s = song.orders[o];
        // A section is one pattern however often it is ordered, so its ending is settled once, at
        // its first place in the order list.
        if (ended[s]) continue;
        ended[s] = true;
        SectionPlay& play = plays[s];
        // If the next section strikes all three pad voices on its first row, the old chord may
        // ring up to the boundary; a note off on the last row would leave a gap.
        const bool keep_pad = next_pad_strikes_at_once(song, plays, o);
        for (int c : {bass_channel, arp_channel, lead_channel, echo_channel, echo_right_channel})
            end_held_note(play.channels[c], play.rows);
        if (!keep_pad)
            for (int v = 0; v < 3; ++v) end_held_note(play.channels[pad_channel + v], play.rows);
    }

    // Patterns are added in section order, so a section's number is also its pattern's number and
    // the orders can be copied as they are.
    for (const SectionPlay& play : plays) {
        tracker::Pattern p = tracker::empty_pattern(play.rows, channel_count);
        for (int c = 0; c < channel_count; ++c)
            for (const Event& e : play.channels[c]) p.rows[e.row][c] = cell_of(e);
        m.patterns.push_back(p);
    }
    m.orders.assign(song.orders, song.orders + song.order_count);

    // Loop: the last order's pattern jumps to the restart order.
    uint16_t& last = m.orders.back();
    // The jump is stored in the pattern, so a pattern also played earlier would loop too soon. The
    // last order then gets a copy of its own: orders 0 1 0 with two patterns become 0 1 2.
    if (std::count(m.orders.begin(), m.orders.end(), last) > 1) {
        m.patterns.push_back(m.patterns[last]);
        last = static_cast<uint16_t>(m.patterns.size() - 1);
    }
    // Looked up only after the copy, because adding a pattern can move the others in memory and
    // leave the pointer dangling.
    tracker::Cell* jump = free_effect_cell(m.patterns[last]);
    if (!jump) return "the last section's last row has no channel free for the loop's jump";
    // Effect B continues the song at the order given in its parameter once this row has played.
    jump->effect = 'B';
    jump->param = static_cast<uint8_t>(song.restart_order);
    out = std::move(m);
    return "";
}

}  // namespace song
