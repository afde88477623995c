// The web build in headless Chromium: frames equal to the native frame tool's,
// the start, the music leaving its first order, the end, and what the page says
// when one of its files is missing.
//
// Environment: FP_WEB_DIR (build-web/web), FP_NATIVE_BUILD (the native build
// folder with fixedpoint-tools and data/), FP_WEB_ARTIFACTS (where the
// screenshot goes; default the web folder's parent), FP_CHROMIUM
// (default /usr/bin/chromium).
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {chromium} from 'playwright-core';
import {serveFolder} from './web_server.mjs';

const webDir = resolve(process.env.FP_WEB_DIR ?? 'build-web/web');
const nativeBuild = resolve(process.env.FP_NATIVE_BUILD ?? 'build');
const artifacts = resolve(process.env.FP_WEB_ARTIFACTS ?? dirname(webDir));

let browser;
let server;

before(async () => {
    server = await serveFolder(webDir);
    browser = await chromium.launch({
        executablePath: process.env.FP_CHROMIUM ?? '/usr/bin/chromium',
        args: ['--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
    });
});

after(async () => {
    await browser?.close();
    await server?.close();
});

// A page with its console errors and uncaught exceptions collected.
async function openPage() {
    const page = await browser.newPage({viewport: {width: 960, height: 540}});
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(server.url);
    return {page, errors};
}

function waitForState(page, wanted, timeout = 30000) {
    return page.waitForFunction((s) => window.fixedpoint?.state === s || window.fixedpoint?.state === 'failed',
                                wanted, {timeout});
}

// FNV-1a over the frame's 64,000 pixels as little-endian bytes.
function fnv1a(bytes) {
    let hash = 0x811c9dc5;
    for (const b of bytes) hash = Math.imul(hash ^ b, 0x01000193) >>> 0;
    return hash;
}

// The clocks: the README's examples, a frame before the music starts, one at
// the latch's first tick, and far ticks whose arithmetic wraps.
const clocks = [
    {tick: 0, position: 0, start: 0},
    {tick: 300, position: 0, start: 0},
    {tick: 1045, position: 0x00050003, start: 700},
    {tick: 1128, position: 0x00040003, start: 1000},
    {tick: 720, position: 0x00000001, start: 720},
    {tick: 2000000000, position: 0x003f0008, start: 1999990000},
    {tick: -2147483648, position: 0x00070102, start: 2147483000},
];

test('wasm frames equal the native frame tool\'s', async () => {
    const {page, errors} = await openPage();
    await waitForState(page, 'ready');
    const wasmHashes = await page.evaluate((list) => list.map(({tick, position, start}) => {
        const ptr = window.Module._fp_web_compose(tick, position, start);
        let hash = 0x811c9dc5;
        for (const b of window.Module.HEAPU8.subarray(ptr, ptr + 4 * 320 * 200)) hash = Math.imul(hash ^ b, 0x01000193) >>> 0;
        return hash;
    }), clocks);
    const scratch = mkdtempSync(join(tmpdir(), 'fp-web-'));
    try {
        clocks.forEach(({tick, position, start}, i) => {
            const out = join(scratch, `${i}.bin`);
            execFileSync(join(nativeBuild, 'fixedpoint-tools'),
                         ['frame', '--data', join(nativeBuild, 'data'), '--tick', String(tick), '--position',
                          String(position), '--start-tick', String(start), '--out', out]);
            assert.equal(wasmHashes[i], fnv1a(readFileSync(out)),
                         `tick ${tick}, position 0x${position.toString(16)}, start ${start}`);
        });
    } finally {
        rmSync(scratch, {recursive: true, force: true});
    }
    assert.deepEqual(errors, []);
    await page.close();
});

// Pixels of rows 0-29 (the scroller's strip) that are not the grey background.
function coloured(page) {
    return page.evaluate(() => {
        const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 30).data;
        let n = 0;
        for (let i = 0; i < data.length; i += 4) if (data[i] !== data[i + 1] || data[i + 1] !== data[i + 2]) ++n;
        return n;
    });
}

test('the frame fills the window at 4:3, centred, and follows resizes', async () => {
    const {page} = await openPage();
    await waitForState(page, 'ready');
    const sizes = [
        {window: [960, 540], canvas: {x: 120, y: 0, width: 720, height: 540}},
        {window: [800, 800], canvas: {x: 0, y: 100, width: 800, height: 600}},
        {window: [320, 240], canvas: {x: 0, y: 0, width: 320, height: 240}},
    ];
    for (const {window: [width, height], canvas} of sizes) {
        await page.setViewportSize({width, height});
        assert.deepEqual(await page.locator('#screen').boundingBox(), canvas, `${width} x ${height}`);
    }
    assert.equal(await page.locator('#screen').evaluate((c) => getComputedStyle(c).imageRendering), 'pixelated');
    await page.close();
});

test('a key starts the demo, the music leaves its first order, a key ends it', async () => {
    const {page, errors} = await openPage();
    await waitForState(page, 'ready');
    assert.equal(await page.evaluate(() => window.fixedpoint.message), 'click or press a key to start');
    const stillColoured = await coloured(page);

    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => window.fixedpoint.state), 'running');
    await page.waitForTimeout(9500);
    const run = await page.evaluate(() => ({...window.fixedpoint}));
    assert.equal(run.state, 'running');
    assert.equal(run.audio, 'running');
    // Order 0, the intro, lasts 7.68 s: by now the second order plays.
    assert.equal(run.position & 0xff, 1, `position 0x${run.position.toString(16)} after 9.5 s`);
    const scroller = await coloured(page);
    assert.ok(scroller > stillColoured + 500, `${scroller} coloured pixels in rows 0-29, ${stillColoured} before`);
    mkdirSync(artifacts, {recursive: true});
    await page.screenshot({path: join(artifacts, 'web-page.png')});
    console.log(`# web frame: ${(run.frameMs / run.frames).toFixed(3)} ms over ${run.frames} frames`);

    await page.keyboard.press('Space');
    await waitForState(page, 'ended', 5000);
    assert.match(await page.evaluate(() => window.fixedpoint.message), /ended.*click to watch again/);
    await page.waitForFunction(() => window.fixedpoint.audio === 'suspended', null, {timeout: 5000});
    assert.deepEqual(errors, []);
    await page.close();
});

for (const missing of ['fixedpoint.wasm', 'fixedpoint.js', 'music.mo3', 'music_worklet.js']) {
    test(`without ${missing} the page says so`, async () => {
        server.hide.add(missing);
        try {
            const {page} = await openPage();
            await waitForState(page, 'failed');
            const text = await page.locator('#message').innerText();
            assert.match(text, new RegExp(missing.replace('.', '\\.')));
            await page.close();
        } finally {
            server.hide.delete(missing);
        }
    });
}
