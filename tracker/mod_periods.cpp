// The ProTracker period table and the nearest-note rule.
#include "tracker/mod_periods.h"

namespace tracker {

const uint16_t mod_periods[mod_period_count] = {
    3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812,  //
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960,  907,   //
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480,  453,   //
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  226,   //
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,   //
    107,  101,  95,   90,   85,   80,   75,   71,   67,   63,   60,   56,    //
    53,   50,   47,   45,   42,   40,   37,   35,   33,   31,   30,   28,    //
};

// A period between two entries goes to the upper note only when it is
// strictly nearer to it; one below the table plays the table's top note.
uint8_t mod_note_from_period(uint32_t period) {
    if (period == 0 || period == 0xFFF) return 0;
    for (int i = 0; i < mod_period_count; ++i) {
        if (period < mod_periods[i]) continue;
        if (period != mod_periods[i] && i != 0 && mod_periods[i - 1] - period < period - mod_periods[i])
            return static_cast<uint8_t>(i - 1 + mod_first_note);
        return static_cast<uint8_t>(i + mod_first_note);
    }
    return static_cast<uint8_t>(mod_period_count - 1 + mod_first_note);
}

}  // namespace tracker
