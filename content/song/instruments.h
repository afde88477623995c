// The music's instruments: every sample of the module, synthesized from
// formulas (no recorded sound), and the IT instruments that play them with
// envelopes, fade-outs and new-note actions.
//
// Contract:
// - make_instruments() gives the samples in `Instrument` order (sample 1 first),
//   16-bit mono, each normalised to the same peak below full scale.
// - Tonal samples are tuned so that a note plays at its equal-tempered pitch
//   (a4 = 440 Hz) through the sample's C5 speed; their loops hold a whole number
//   of cycles of every oscillator, so they loop without a seam.
// - make_song_instruments() gives one IT instrument per sample, in the same
//   order and numbering: instrument k plays sample k on every note.
// - The output depends on nothing but the code: the noise comes from a fixed
//   seed, so every run gives the same samples.
#pragma once

#include <vector>

#include "tracker/module.h"

namespace song {

// 1-based sample numbers, as the patterns name them.
enum Instrument : int {
    kick = 1,
    snare,
    closed_hat,
    open_hat,
    crash,
    bass,
    pad,
    pluck,
    lead,
    instrument_count = lead
};

std::vector<tracker::Sample> make_instruments();
std::vector<tracker::Instrument> make_song_instruments();

// Frequency of a MIDI note number (69 = a4 = 440 Hz).
double note_hz(int midi_note);

}  // namespace song
