// The page's music position: the row heard now, found from the output's
// timestamp (or, before the output has one, the context's time less its
// latencies) among the marks the player made while it rendered ahead.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {Music} from '../../platform/web/music.js';

const rate = 44100;

// A Music playing on a stand-in context whose clocks the case sets.
function musicAt({currentTime, stamp = {contextTime: 0, performanceTime: 0}, baseLatency = 0, outputLatency = 0}) {
    const music = new Music();
    music.context = {sampleRate: rate, currentTime, baseLatency, outputLatency, getOutputTimestamp: () => stamp};
    music.node = {port: {postMessage() {}}};
    music.playing = true;
    music.run = 1;
    for (const [frame, position] of [[0, 0], [rate, 0x00000001], [rate + 2205, 0x00010001]])
        music.message({cmd: 'mark', run: 1, frame, position});
    return music;
}

test('the heard position takes the output latency off', () => {
    const now = performance.now();
    const cases = [
        // Rendered up to 1.05 s, but the output plays 1.0 s + 10 ms since its stamp.
        {name: 'stamp, moved on to now', clocks: {currentTime: 1.05, stamp: {contextTime: 1.0, performanceTime: now - 10}},
         want: 0x00000001},
        {name: 'stamp, never past what was rendered',
         clocks: {currentTime: 1.02, stamp: {contextTime: 1.0, performanceTime: now - 1000}}, want: 0x00000001},
        {name: 'stamp, the next row not heard yet', clocks: {currentTime: 1.2, stamp: {contextTime: 0.99, performanceTime: now}},
         want: 0},
        {name: 'no stamp: the latencies taken off',
         clocks: {currentTime: 1.08, baseLatency: 0.01, outputLatency: 0.03}, want: 0x00000001},
        {name: 'no stamp, latencies past the next row', clocks: {currentTime: 1.06, baseLatency: 0.01, outputLatency: 0.06},
         want: 0},
        {name: 'far past the last mark', clocks: {currentTime: 100, stamp: {contextTime: 99, performanceTime: now}},
         want: 0x00010001},
    ];
    for (const {name, clocks, want} of cases) assert.equal(musicAt(clocks).position(), want, name);
});

test('marks of an earlier run and a stopped music give order 0', () => {
    const music = musicAt({currentTime: 5, stamp: {contextTime: 5, performanceTime: performance.now()}});
    music.context.resume = music.context.suspend = () => {};
    music.play(new ArrayBuffer(4));
    music.message({cmd: 'mark', run: 1, frame: rate, position: 0x00020003});  // still in flight from run 1
    assert.equal(music.position(), 0);
    music.message({cmd: 'mark', run: 2, frame: 2 * rate, position: 0x00040001});
    assert.equal(music.position(), 0x00040001);
    music.stop();
    assert.equal(music.position(), 0);
});

test('the heard position keeps following once more marks came than the queue holds', () => {
    const now = performance.now();
    const music = musicAt({currentTime: 0});
    music.marks = [];
    // 600 rows of 50 ms: the queue keeps the newest ones.
    const frameOf = (row) => row * 2205;
    for (let row = 0; row < 600; ++row) music.message({cmd: 'mark', run: 1, frame: frameOf(row), position: row << 16});
    for (const row of [300, 598, 599]) {
        const seconds = frameOf(row) / rate;
        music.context.currentTime = seconds + 0.1;
        music.context.getOutputTimestamp = () => ({contextTime: seconds, performanceTime: now});
        assert.equal(music.position() >> 16, row, `row ${row}`);
    }
});
