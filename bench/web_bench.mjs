// The browser build's benchmark (`make bench-web`), measured, never asserted:
//  - the frame's time in headless Chromium at a 640 x 480 and a 1920 x 1080 canvas, for the
//    scenes of bench/bench_frame.cpp, against the native frame of the same scene in the same run
//    (quendravil_bench in a private Xvfb display, bench/run.sh); the scenes are the classroom's
//    and the scrolling room's (bench/maps/scroll.tmx: the camera moves every frame, with parallax
//    and animated tiles, against scroll_frame_window_repaint);
//  - the frame pace over 60 seconds of scripted play on the site: frames late by more than one
//    33 ms period, and the longest gap;
//  - the time from the start of loading to the first frame on the canvas, on 127.0.0.1.
// Usage: node bench/web_bench.mjs SITE TEST_SITE NATIVE_BENCH_BUILD [PLAY_SECONDS]
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launch, openGame, serve, sleep} from '../tests/web/harness.mjs';

const [site, testSite, nativeBuild, playArg] = process.argv.slice(2);
if (!site || !testSite || !nativeBuild) {
  console.error('usage: web_bench.mjs SITE TEST_SITE NATIVE_BENCH_BUILD [PLAY_SECONDS]');
  process.exit(2);
}
const PLAY_SECONDS = Number(playArg || 60);
const TICK_MS = 33;
const SIZES = [[640, 480], [1920, 1080]];
// Name, scene of webTestBenchFrame, and whether the game plays the scrolling room.
const SCENES = [
  ['still', 0, false], ['typing', 1, false], ['repaint', 2, false], ['scroll', 3, true],
];
const BATCH_MS = 2000;
// The scene's BATCH_MS are read in SPANS spans of CPU time, each of SLICES slices of wall time.
// A slice is short, as the native benchmark's 2 ms batches are, so that the cheapest one is the
// figure that other programs disturbed least, under load as on a quiet machine.
const SPANS = 5;
const SLICES = 20;
const LOAD_RUNS = 5;
const here = path.dirname(fileURLToPath(import.meta.url));

function native() {
  const filter = '^(scroll_)?frame_window(_typing|_repaint)?/(640x480|1920x1080)$';
  const out = execFileSync(path.join(here, 'run.sh'),
                           [nativeBuild, `--benchmark_filter=${filter}`, '--benchmark_format=json'],
                           {encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit']});
  const times = {};
  // The report's object ends at the first closing brace in the first column; the map rooms'
  // ratios and the room changes' own table follow it.
  const start = out.indexOf('{');
  const end = out.indexOf('\n}', start);
  for (const b of JSON.parse(out.slice(start, end + 2)).benchmarks) {
    const m = /^(scroll_)?frame_window(?:_(typing|repaint))?\/(\d+x\d+)$/.exec(b.name);
    if (m) {
      // The benchmark's own figure: the game's CPU and the X server's per frame.
      const ms = b.ms_per_frame ?? (b.time_unit === 'ms' ? b.real_time : b.real_time / 1e6);
      times[`${m[1] ? 'scroll' : m[2] || 'still'}/${m[3]}`] = ms;
    }
  }
  return times;
}

// The frame in the page, events through the upload to the canvas: the cheapest slice's wall
// time per frame, and apart from it the cheapest span's CPU time of the page's main thread
// (Chromium's ThreadTime), which like the native figure does not grow while other programs take
// the cores.
async function browserFrames(browser, url) {
  const times = {};
  const cpu = {};
  for (const [w, h] of SIZES) {
    for (const [name, scene, scroll] of SCENES) {
      const g = await openGame(browser, url);
      const cdp = await g.page.target().createCDPSession();
      await cdp.send('Performance.enable');
      const threadMs = async () => {
        const {metrics} = await cdp.send('Performance.getMetrics');
        return 1000 * metrics.find((m) => m.name === 'ThreadTime').value;
      };
      await g.page.evaluate((w, h, scene, scroll) => {
        if ((scroll ? Module._webTestStartScroll() : Module._webTestStart()) !== 0) {
          throw new Error('the game did not start');
        }
        Module._webTestWindow(w, h);
        // The scrolling room's frame has the box open, as the native benchmark's has.
        if (scene === 1 || scroll) {
          Module._webTestOpenDialogue();
        }
        for (let i = 0; i < 5; i++) {
          Module._webTestBenchFrame(scene);
        }
      }, w, h, scene, scroll);
      let best = Infinity;
      let bestCpu = Infinity;
      for (let span = 0; span < SPANS; span++) {
        const cpu0 = await threadMs();
        const [n, cheapest] = await g.page.evaluate((scene, slices, sliceMs) => {
          let frames = 0;
          let cheapest = Infinity;
          for (let slice = 0; slice < slices; slice++) {
            let n = 0;
            const start = performance.now();
            while (performance.now() - start < sliceMs) {
              Module._webTestBenchFrame(scene);
              n++;
            }
            cheapest = Math.min(cheapest, (performance.now() - start) / n);
            frames += n;
          }
          return [frames, cheapest];
        }, scene, SLICES, BATCH_MS / SPANS / SLICES);
        bestCpu = Math.min(bestCpu, ((await threadMs()) - cpu0) / n);
        best = Math.min(best, cheapest);
      }
      times[`${name}/${w}x${h}`] = best;
      cpu[`${name}/${w}x${h}`] = bestCpu;
      await g.page.close();
    }
  }
  return {times, cpu};
}

// Scripted play on the site: walk every way, run, inspect, type through dialogues, switch the
// world and the gizmos; each frame's start is stamped by the main loop's own hook.
async function play(browser, url) {
  const g = await openGame(browser, url);
  const {page} = g;
  await page.evaluate(() => {
    window.frameStarts = [];
    Module.preMainLoop = () => { window.frameStarts.push(performance.now()); };
  });
  const steps = [
    ['ArrowUp', 1500], ['z', 100], ['x', 100], ['z', 100], ['ArrowLeft', 800], ['ArrowDown', 600],
    ['g', 50], ['ArrowRight', 1200], ['v', 50], ['ArrowUp', 900], ['z', 100], ['c', 700],
    ['ArrowLeft', 400], ['f', 50], ['ArrowDown', 1200], ['g', 50], ['v', 50], ['f', 50],
  ];
  const end = Date.now() + PLAY_SECONDS * 1000;
  let i = 0;
  while (Date.now() < end) {
    const [key, ms] = steps[i++ % steps.length];
    await page.keyboard.down(key);
    if (key.startsWith('Arrow')) {
      await page.keyboard.down('Shift'); // run half the time
      await sleep(ms / 2);
      await page.keyboard.up('Shift');
      await sleep(ms / 2);
    } else {
      await sleep(ms);
    }
    await page.keyboard.up(key);
  }
  const starts = await page.evaluate(() => window.frameStarts);
  await page.close();
  const gaps = starts.slice(1).map((t, k) => t - starts[k]);
  const late = gaps.filter((d) => d > 2 * TICK_MS).length;
  gaps.sort((a, b) => a - b);
  return {
    frames: starts.length,
    expected: Math.floor((starts[starts.length - 1] - starts[0]) / TICK_MS) + 1,
    late,
    median: gaps[Math.floor(gaps.length / 2)],
    p99: gaps[Math.floor(gaps.length * 0.99)],
    longest: gaps[gaps.length - 1],
  };
}

// From the start of navigation to the first frame's upload, each in a fresh page.
async function firstFrame(browser, url) {
  const runs = [];
  for (let r = 0; r < LOAD_RUNS; r++) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (window.firstFrameAt === undefined) {
          window.firstFrameAt = performance.now();
        }
        return put.apply(this, args);
      };
    });
    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.firstFrameAt !== undefined, {timeout: 20000});
    runs.push(await page.evaluate(() => window.firstFrameAt));
    await page.close();
  }
  runs.sort((a, b) => a - b);
  return {median: runs[Math.floor(runs.length / 2)], worst: runs[runs.length - 1]};
}

const nativeTimes = native();
const chromium = await launch();
const siteServer = await serve(path.resolve(site));
const testServer = await serve(path.resolve(testSite));
try {
  const {times: web, cpu: webCpu} = await browserFrames(chromium.browser, testServer.url);
  console.log('\nFrame time, events through the upload (ms per frame). Native: the game\'s CPU and');
  console.log('the X server\'s, cheapest 2 ms batch. Browser: wall time, cheapest of ' +
              `${SPANS * SLICES} slices of ${BATCH_MS / SPANS / SLICES} ms;`);
  console.log(`browser CPU: the page's main thread, cheapest of ${SPANS} spans of ` +
              `${BATCH_MS / SPANS} ms. "scroll" is the`);
  console.log('scrolling room, against the native scroll_frame_window_repaint.');
  console.log('scene/canvas            native  browser  browser/native  browser CPU  CPU/native');
  for (const key of Object.keys(web)) {
    const n = nativeTimes[key];
    const ratio = n ? (web[key] / n).toFixed(2) : '-';
    const cpuRatio = n ? (webCpu[key] / n).toFixed(2) : '-';
    console.log(`${key.padEnd(22)} ${n ? n.toFixed(3).padStart(7) : '      -'}  ` +
                `${web[key].toFixed(3).padStart(7)}  ${String(ratio).padStart(14)}  ` +
                `${webCpu[key].toFixed(3).padStart(11)}  ${String(cpuRatio).padStart(10)}`);
  }
  const pace = await play(chromium.browser, siteServer.url);
  console.log(`\n${PLAY_SECONDS} s of scripted play: ${pace.frames} frames (${pace.expected} ` +
              `periods of ${TICK_MS} ms), ${pace.late} late by more than one period; gap ` +
              `median ${pace.median.toFixed(1)} ms, 99th percentile ${pace.p99.toFixed(1)} ms, ` +
              `longest ${pace.longest.toFixed(1)} ms`);
  const load = await firstFrame(chromium.browser, siteServer.url);
  console.log(`First frame on the canvas after ${load.median.toFixed(0)} ms (median of ` +
              `${LOAD_RUNS} loads; slowest ${load.worst.toFixed(0)} ms)`);
  fs.writeFileSync(path.join(path.resolve(testSite), 'web_bench.json'),
                   JSON.stringify({native: nativeTimes, web, webCpu, pace, load}, null, 2));
} finally {
  await siteServer.close();
  await testServer.close();
  await chromium.close();
}
