// Which SDL audio driver the default output plays on: the one SDL_AUDIODRIVER
// names, else the desktop's sound servers before the sound card's own driver,
// so that a desktop's shared output is used and a machine without a card
// stays quiet.
//
// On Linux. Elsewhere SDL's own choice stands and nothing is silenced.
//
// Contract: main thread, with SDL's audio subsystem started. While drivers are
// tried, ALSA's error printer (which reports every missing card and failed
// configuration lookup on standard error) is silenced; it is restored before
// the call returns. ALSA is looked up at run time, never linked: without it
// there is nothing to silence.
#pragma once

#include <SDL.h>

#include <functional>

// The drivers tried on Linux, in order, when SDL_AUDIODRIVER is unset or empty.
inline constexpr const char* sound_driver_order[] = {"pipewire", "pulseaudio", "alsa"};

// Calls `open` (which opens SDL's default device and gives 0 on failure) on
// each driver in turn until one gives a device, and leaves SDL's audio on that
// driver. With SDL_AUDIODRIVER set, `open` runs once on the driver SDL started.
// 0 when no driver gave a device.
SDL_AudioDeviceID open_on_first_driver(const std::function<SDL_AudioDeviceID()>& open);
