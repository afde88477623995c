// The page: loads the song and the demo's wasm, shows the still frame of
// tick 0 until a click, a tap or a key, then runs one pass of the frame loop per
// animation frame until a key ends it; shows the canvas at 4:3 and toggles
// full screen on a double click or F; says on the page what went wrong.
//
// For tests, window.fixedpoint tells the state ('loading', 'ready',
// 'running', 'ended', 'failed'), the message shown, the music position the
// last frame read, whether the sound output runs, and the time the frames
// take.

import {Music} from './music.js';

const canvas = document.getElementById('screen');
const message = document.getElementById('message');
const music = new Music();
let song = null;  // the bytes of music.mo3
let demo = null;  // the wasm module, once its start-up has run
let image = null;
let keyWaiting = false;
const printed = [];

const state = {
    state: 'loading',
    message: '',
    position: 0,
    frames: 0,
    frameMs: 0,  // time of fp_web_frame, summed over `frames`
    get audio() {
        return music.context?.state ?? 'none';  // 'running' while the song is heard
    },
};
window.fixedpoint = state;

function say(text) {
    state.message = text;
    message.textContent = text;
    message.hidden = text === '';
}

function fail(text) {
    state.state = 'failed';
    say(text);
    console.error(text);
}

// --- The calls the C++ console makes -------------------------------------

const pageCalls = {
    fpOpenCanvas(title, width, height) {
        document.title = title;
        canvas.width = width;
        canvas.height = height;
        image = new ImageData(width, height);
    },
    fpShowFrame(rgba, width, height) {
        image.data.set(rgba);
        canvas.getContext('2d').putImageData(image, 0, 0);
    },
    fpKeyWaiting() {
        return keyWaiting;
    },
    fpMusicPosition() {
        return music.position();
    },
    fpReportError(text) {
        fail(text);
    },
};

// --- Loading --------------------------------------------------------------

async function fetchBytes(name) {
    let response;
    try {
        response = await fetch(name);
    } catch (error) {
        throw new Error(`Cannot load ${name}: ${error.message}`);
    }
    if (!response.ok) throw new Error(`Cannot load ${name}: HTTP ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
}

// The demo's wasm (its bytes fetched already, so that a missing file is
// told by name) behind the classic script that emscripten writes.
function loadDemo(wasmBinary) {
    return new Promise((resolve, reject) => {
        window.Module = {
            ...pageCalls,
            wasmBinary,
            print: (line) => { printed.push(line); console.log(line); },
            printErr: (line) => { printed.push(line); console.warn(line); },
            onAbort: () => reject(new Error('Cannot load fixedpoint.wasm: the demo could not start')),
            onRuntimeInitialized: () => resolve(window.Module),
        };
        const script = document.createElement('script');
        script.src = 'fixedpoint.js';
        script.onerror = () => reject(new Error('Cannot load fixedpoint.js'));
        document.body.appendChild(script);
    });
}

// A tap where the device has touch; a click and a key everywhere.
const hasTouch = navigator.maxTouchPoints > 0;
const startText = hasTouch ? 'click, tap or press a key to start' : 'click or press a key to start';
const againText = hasTouch ? 'click or tap to watch again' : 'click to watch again';

async function load() {
    say('loading…');
    try {
        const wasm = await loadDemo(await fetchBytes('fixedpoint.wasm'));
        [song] = await Promise.all([fetchBytes('music.mo3'), music.open()]);
        music.onError = (text) => { stopRun(); fail(`The music cannot play: ${text}`); };
        const code = wasm._fp_web_open();
        if (code !== 0) {
            const why = printed.length ? printed[printed.length - 1] : `exit code ${code}`;
            throw new Error(`The demo cannot start: ${why}`);
        }
        demo = wasm;
        state.state = 'ready';
        say(startText);
    } catch (error) {
        fail(error.message);
    }
}

// --- Running --------------------------------------------------------------

function startRun() {
    keyWaiting = false;
    state.frames = 0;
    state.frameMs = 0;
    music.play(song);
    demo._fp_web_begin();
    state.state = 'running';
    say('');
    requestAnimationFrame(frame);
}

function stopRun() {
    if (state.state !== 'running') return;
    music.stop();
    state.state = 'ended';
}

function frame() {
    if (state.state !== 'running') return;
    const begin = performance.now();
    const more = demo._fp_web_frame();
    state.frameMs += performance.now() - begin;
    state.frames += 1;
    state.position = demo._fp_web_position() >>> 0;
    if (!more) {
        if (state.state !== 'running') return;  // an error was reported
        stopRun();
        say(`The demo has ended: ${againText}`);
        return;
    }
    requestAnimationFrame(frame);
}

function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
}

document.addEventListener('keydown', (event) => {
    if (event.key === 'f' || event.key === 'F') {
        toggleFullScreen();
    } else if (state.state === 'ready') {
        startRun();
    } else if (state.state === 'running') {
        keyWaiting = true;
    }
});
document.addEventListener('click', () => {
    if (state.state === 'ready' || state.state === 'ended') startRun();
});
document.addEventListener('dblclick', toggleFullScreen);

load();
