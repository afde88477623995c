// The ProTracker period table that MOD notes are read against: seven octaves
// from period 3424 down to 28. A MOD cell's note is the index + 13 (see
// tracker/module.h).
#pragma once

#include <cstdint>

namespace tracker {

constexpr int mod_period_count = 84;
constexpr int mod_first_note = 13;
constexpr int mod_last_note = mod_first_note + mod_period_count - 1;
// The Amiga's three octaves (periods 856 to 113), within which libopenmpt
// plays an M.K. song in ProTracker mode.
constexpr int mod_amiga_first_note = mod_first_note + 24;
constexpr int mod_amiga_last_note = mod_first_note + 59;
extern const uint16_t mod_periods[mod_period_count];

// The note libopenmpt plays for a period (the nearest in the table; ties and
// the space between go as libopenmpt rounds them); 0 for no note.
uint8_t mod_note_from_period(uint32_t period);

}  // namespace tracker
