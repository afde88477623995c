// The page's side of the music: an AudioContext with the worklet player
// (music_worklet.js), and the position being heard, read the way the native
// audio library reads it: the output frame that reaches the listener now
// (the output's latency taken off), looked up in the row marks the player
// made while it rendered.
//
// Contract: open() once, on page load (the context stays suspended until a
// gesture); play(bytes) from inside a click or key handler; stop() at the
// end. position() gives order | row << 16, 0 before the first row is heard
// and after stop().

// Position changes remembered: many seconds of rows, far more than the
// look-ahead between the renderer and the listener.
const MARK_CAPACITY = 512;

export class Music {
    constructor() {
        this.context = null;
        this.node = null;
        this.marks = [];  // {frame, position}, oldest first
        this.run = 0;     // counts play() calls; marks of an older run are dropped
        this.playing = false;
        this.onError = () => {};
    }

    // The native audio library opens its output at 44.1 kHz.
    async open() {
        this.context = new AudioContext({sampleRate: 44100, latencyHint: 'interactive'});
        try {
            await this.context.audioWorklet.addModule(new URL('music_worklet.js', import.meta.url));
        } catch (error) {
            throw new Error(`Cannot load the music player (music_worklet.js, libopenmpt.worklet.js): ${error.message}`);
        }
        this.node = new AudioWorkletNode(this.context, 'fixedpoint-music', {
            numberOfInputs: 0,
            numberOfOutputs: 1,
            outputChannelCount: [2],
        });
        this.node.connect(this.context.destination);
        const ready = new Promise((resolve) => {
            this.node.port.onmessage = (event) => {
                if (event.data.cmd === 'ready') resolve();
                else this.message(event.data);
            };
        });
        await ready;
    }

    message(data) {
        if (data.run !== this.run) return;
        if (data.cmd === 'mark') {
            this.marks.push({frame: data.frame, position: data.position});
            if (this.marks.length > MARK_CAPACITY) this.marks.shift();
        } else if (data.cmd === 'error') {
            this.onError(data.text);
        }
    }

    play(bytes) {
        this.run += 1;
        this.marks = [];
        this.playing = true;
        this.context.resume();
        // A copy: the page keeps its bytes for the next run.
        this.node.port.postMessage({cmd: 'play', run: this.run, bytes: bytes.slice(0)});
    }

    stop() {
        this.run += 1;
        this.marks = [];
        this.playing = false;
        this.node.port.postMessage({cmd: 'stop'});
        this.context.suspend();
    }

    // The context frame reaching the listener now.
    heardFrame() {
        const context = this.context;
        let seconds;
        const stamp = context.getOutputTimestamp();
        if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
            // The stamp pairs the frame at the output with its time: move it on
            // to now, but never past what has been handed to the output.
            seconds = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
            seconds = Math.min(seconds, context.currentTime);
        } else {
            seconds = context.currentTime - context.baseLatency - (context.outputLatency || 0);
        }
        return Math.max(0, Math.floor(seconds * context.sampleRate));
    }

    position() {
        if (!this.playing) return 0;
        const heard = this.heardFrame();
        for (let i = this.marks.length - 1; i >= 0; --i) {
            if (this.marks[i].frame <= heard) return this.marks[i].position;
        }
        return 0;
    }
}
