// The frame function's time in the browser against the native one, in one
// run: the web page's wasm in headless Chromium composes the same 70 clock
// settings as BM_Frame (35 before the music's start, 35 after), then the
// native fixedpoint-bench runs BM_Frame and BM_FloorMemset.
//   node bench/web/frame_time.mjs      (from the top; needs build/ and build-web/)
// Environment: FP_WEB_DIR (build-web/web), FP_NATIVE_BUILD (build),
// FP_CHROMIUM (/usr/bin/chromium).
import {execFileSync} from 'node:child_process';
import {join, resolve} from 'node:path';
import {chromium} from 'playwright-core';
import {serveFolder} from '../../tests/web/web_server.mjs';

const webDir = resolve(process.env.FP_WEB_DIR ?? 'build-web/web');
const nativeBuild = resolve(process.env.FP_NATIVE_BUILD ?? 'build');

const server = await serveFolder(webDir);
const browser = await chromium.launch({executablePath: process.env.FP_CHROMIUM ?? '/usr/bin/chromium',
                                       args: ['--no-sandbox']});
let webMs;
try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => ['ready', 'failed'].includes(window.fixedpoint?.state), null, {timeout: 30000});
    webMs = await page.evaluate(() => {
        const clocks = [];
        for (let i = 0; i < 70; ++i) {
            const tick = 20 * i;
            clocks.push(tick >= 700 ? [tick, ((i << 16) | (1 + i % 8)) >>> 0, 700] : [tick, 0, 0]);
        }
        const compose = window.Module._fp_web_compose;
        for (let i = 0; i < 700; ++i) compose(...clocks[i % 70]);  // warm up the JIT
        const rounds = [];
        for (let r = 0; r < 5; ++r) {
            const begin = performance.now();
            for (let i = 0; i < 1400; ++i) compose(...clocks[i % 70]);
            rounds.push((performance.now() - begin) / 1400);
        }
        rounds.sort((a, b) => a - b);
        return rounds[2];
    });
} finally {
    await browser.close();
    await server.close();
}

const report = JSON.parse(execFileSync(join(nativeBuild, 'fixedpoint-bench'),
                                       ['--benchmark_filter=^(BM_Frame|BM_FloorMemset)$', '--benchmark_repetitions=5',
                                        '--benchmark_report_aggregates_only=true', '--benchmark_format=json'],
                                       {encoding: 'utf8'}));
const median = (name) => {
    const b = report.benchmarks.find((x) => x.run_name === name && x.aggregate_name === 'median');
    const scale = {ns: 1e-6, us: 1e-3, ms: 1}[b.time_unit];
    return b.real_time * scale;
};
const nativeMs = median('BM_Frame');
const memsetMs = median('BM_FloorMemset');
console.log(`frame in the browser (wasm, Chromium): ${(webMs * 1000).toFixed(0)} us (median of 5 x 1400 frames)`);
console.log(`frame native (BM_Frame):               ${(nativeMs * 1000).toFixed(0)} us (median of 5)`);
console.log(`browser / native: ${(webMs / nativeMs).toFixed(1)}x; against BM_FloorMemset: ` +
            `browser ${(webMs / memsetMs).toFixed(0)}x, native ${(nativeMs / memsetMs).toFixed(0)}x`);
