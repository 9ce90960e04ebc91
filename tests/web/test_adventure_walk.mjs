// The example adventure on the site's page (?room=res/adventure/start.tmx) with the keyboard:
// the walk of tests/golden/adventure/walk.txt through every door both ways, each arrival showing
// on the canvas the same golden frame as on Linux and under Wine.
import assert from 'node:assert/strict';
import path from 'node:path';
import {test} from 'node:test';

import {playWalk, readWalk} from './adventure_walk.mjs';
import {openGame, siteUnderTest} from './harness.mjs';

const SITE = process.env.QUENDRAVIL_WEB_SITE;
const SOURCE = process.env.QUENDRAVIL_SOURCE_DIR;
assert.ok(SITE, 'QUENDRAVIL_WEB_SITE names the built site (make web)');
assert.ok(SOURCE, 'QUENDRAVIL_SOURCE_DIR names the project, for tests/golden/adventure/');
const WALK = path.join(SOURCE, 'tests/golden/adventure/walk.txt');

const web = siteUnderTest(SITE);

test('the walk through every door, both ways, shows the golden frame of each arrival',
     async () => {
       const {map, steps} = readWalk(WALK);
       const g = await openGame(web.chromium.browser, `${web.site.url}?room=${map}`);
       await g.page.focus('#canvas');
       const matched = await playWalk(g, WALK);
       assert.deepEqual(matched, steps.filter((s) => s.kind === 'door').map((s) => s.golden));
       assert.deepEqual(g.errors, []);
       await g.page.close();
     });
