// The README's picture of the browser build: the site in headless Chromium, the player walked up
// to the missing door and its dialogue typed out. Usage: node tools/web_screenshot.mjs SITE OUT.png
import path from 'node:path';

import {hold, launch, openGame, serve, sleep, waitForLine} from '../tests/web/harness.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: web_screenshot.mjs SITE OUT.png');
  process.exit(2);
}
const chromium = await launch();
const server = await serve(path.resolve(site));
try {
  const g = await openGame(chromium.browser, server.url);
  await g.page.setViewport({width: 760, height: 700});
  await waitForLine(g, /^setVideoRes: Changing screen resolution to 640 x 480$/);
  await hold(g.page, 'ArrowUp', 2500);
  const from = g.lines.length;
  await g.page.keyboard.press('z');
  await waitForLine(g, /^DEBUG: UpdatePlayer: max checks/, from);
  await sleep(2500);
  await g.page.screenshot({path: out});
} finally {
  await server.close();
  await chromium.close();
}
