// The music module image the program carries in its data.
//
// Contract: constant bytes for the life of the process. The symbol is global,
// sized (.size) and exported from the executable, so the audio library can
// measure the image from its address alone. Linked in through
// fp_carried_audio. The reference is weak: a test program that links the
// loader without the image links, and its music_image is null.
#pragma once

extern "C" {
extern const unsigned char music_image[] __attribute__((weak));
}
