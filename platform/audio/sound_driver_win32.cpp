// Opening the sound device on Windows: SDL's own driver order is the
// platform's, so its first driver that starts is used.
#include "platform/audio/sound_driver.h"

SDL_AudioDeviceID open_on_first_driver(const std::function<SDL_AudioDeviceID()>& open) { return open(); }
