// The music player inside the AudioWorklet: libopenmpt (compiled to wasm)
// renders the song with the native audio library's settings (stereo, 16-bit
// samples without dither, default volume ramping, looping for ever), and
// marks each frame of the output at which the order or row changes.
//
// Messages in:  {cmd: 'play', run, bytes: ArrayBuffer}, {cmd: 'stop'}.
// Messages out: {cmd: 'ready'} once libopenmpt is loaded;
//               {cmd: 'error', run, text} when the song cannot be read;
//               {cmd: 'mark', run, frame, position}: from context frame
//               `frame` on, the output plays `position` (order in the low 16
//               bits, row in the high 16). `run` is the one 'play' gave.

import libopenmptPromise from './libopenmpt.worklet.js';

const RENDER_VOLUMERAMPING_STRENGTH = 4;  // libopenmpt's render parameter number
// Frames rendered between two position readings, as the native mixer does.
const SLICE_FRAMES = 32;

let lib = null;
const waiting = [];
libopenmptPromise().then((module) => {
    lib = module;
    for (const message of waiting.splice(0)) message();
});

// An ASCII text on libopenmpt's heap for the call `use` (a worklet has no
// TextEncoder).
function withCString(text, use) {
    const ptr = lib._malloc(text.length + 1);
    for (let i = 0; i < text.length; ++i) lib.HEAPU8[ptr + i] = text.charCodeAt(i);
    lib.HEAPU8[ptr + text.length] = 0;
    try {
        return use(ptr);
    } finally {
        lib._free(ptr);
    }
}

class MusicProcessor extends AudioWorkletProcessor {
    constructor() {
        super();
        this.module = 0;
        this.samples = 0;
        this.run = 0;
        this.lastPosition = -1;
        this.port.onmessage = (event) => {
            const run = () => this.handle(event.data);
            if (lib === null) waiting.push(run);
            else run();
        };
        if (lib === null) waiting.push(() => this.port.postMessage({cmd: 'ready'}));
        else this.port.postMessage({cmd: 'ready'});
    }

    handle(message) {
        if (message.cmd === 'play') this.play(message.run, message.bytes);
        else if (message.cmd === 'stop') this.stop();
    }

    play(run, buffer) {
        this.stop();
        this.run = run;
        const bytes = new Uint8Array(buffer);
        const file = lib._malloc(bytes.length);
        lib.HEAPU8.set(bytes, file);
        // libopenmpt copies what it needs: the file's bytes go straight back.
        this.module = lib._openmpt_module_create_from_memory2(file, bytes.length, 0, 0, 0, 0, 0, 0, 0);
        lib._free(file);
        if (this.module === 0) {
            this.port.postMessage({cmd: 'error', run, text: 'libopenmpt cannot read the song'});
            return;
        }
        // The untyped setter takes the value as text: no 64-bit argument to pass.
        withCString('dither', (name) =>
            withCString('0', (value) => lib._openmpt_module_ctl_set(this.module, name, value)));
        lib._openmpt_module_set_repeat_count(this.module, -1);
        lib._openmpt_module_set_render_param(this.module, RENDER_VOLUMERAMPING_STRENGTH, -1);
        this.samples = lib._malloc(2 * 2 * SLICE_FRAMES);
        this.lastPosition = -1;
    }

    stop() {
        if (this.module !== 0) lib._openmpt_module_destroy(this.module);
        if (this.samples !== 0) lib._free(this.samples);
        this.module = 0;
        this.samples = 0;
    }

    process(inputs, outputs) {
        const left = outputs[0][0];
        const right = outputs[0][1];
        if (this.module === 0) return true;  // silence
        for (let done = 0; done < left.length; done += SLICE_FRAMES) {
            const n = Math.min(SLICE_FRAMES, left.length - done);
            const got = lib._openmpt_module_read_interleaved_stereo(this.module, sampleRate, n, this.samples);
            const pcm = new Int16Array(lib.HEAPU8.buffer, this.samples, 2 * got);
            for (let i = 0; i < got; ++i) {
                left[done + i] = pcm[2 * i] / 32768;
                right[done + i] = pcm[2 * i + 1] / 32768;
            }
            // The position after a slice is the row that slice reached: a mark
            // is at most one slice early.
            const order = lib._openmpt_module_get_current_order(this.module);
            const row = lib._openmpt_module_get_current_row(this.module);
            const position = ((order & 0xffff) | (row << 16)) >>> 0;
            if (position !== this.lastPosition) {
                this.lastPosition = position;
                this.port.postMessage({cmd: 'mark', run: this.run, frame: currentFrame + done, position});
            }
        }
        return true;
    }
}

registerProcessor('fixedpoint-music', MusicProcessor);
