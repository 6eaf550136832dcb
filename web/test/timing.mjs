// How long the page takes to show a table, through its own controls in headless Chromium: from
// choosing the second file (or pressing Run again) to the table on screen, the first run of the
// example on a page just opened and after a second's pause (a person choosing files), later runs
// of the example and of the largest data set; and where the time goes: the Worker's run with the
// check, the same run without the check (window.torvelRun), and the page's own work after the
// Worker's reply (the table's DOM, the report, the plot) up to the frame that shows it, split into
// the page's script up to the outcome shown and the browser's frame after it.
//
//   node test/timing.mjs [RUNS]       TORVEL_PAGE names the page (default build-web/torvel.html),
//                                     TORVEL_LARGEST a directory with the largest data set as
//                                     results.dat and calconc.dat (default: one written here)
//
// A benchmark, not a test: it prints medians and asserts nothing.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { openBrowser, pageUrl, sourceDir } from './browser.mjs';

const runs = Number(process.argv[2] || 15);
const example = (name) => path.join(sourceDir, 'examples', name);

// The largest data set the tables allow: six channels of 201 records, crossing midnight.
function largestDataSet() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'torvel-timing-'));
  const names = 'CO2;CH4;N2O;CO;H2O;SF6';
  let results = `${names}\r\nrun\r\n`;
  for (let r = 0; r < 201; ++r) {
    for (let c = 1; c <= 6; ++c) {
      const type = r % 10 === 0 ? 1 : 2;
      const seconds = (80000 + r * 60) % 86400;
      const day = 356 + Math.floor((80000 + r * 60) / 86400);
      results += `1,${r},${c},0,0.0,0.0,0.0,${1000 + c * 10 + (r % 7)}.${r % 100},0.0,${type},` +
                 `${seconds},${day},0,0,25.${r % 10},1013.${c}\r\n`;
    }
  }
  const calibration = names.split(';').map((n, i) => `${n} ${400 + i}.5\r\n`).join('');
  fs.writeFileSync(path.join(dir, 'results.dat'), results, 'latin1');
  fs.writeFileSync(path.join(dir, 'calconc.dat'), calibration, 'latin1');
  return dir;
}

// Before the page's own script: times of the change of a file input, of each message to and
// from the Worker, and of the first frame after the outcome shows.
function instrument() {
  // Right after a frame's own work, ahead of the tasks that the page left for after it.
  const soon = window.scheduler?.postTask
    ? (task) => window.scheduler.postTask(task, { priority: 'user-blocking' })
    : (task) => setTimeout(task, 0);
  window.timing = { marks: [], soon };
  const mark = (name) => window.timing.marks.push([name, performance.now()]);
  document.addEventListener('change', () => mark('chosen'), true);
  document.addEventListener('click', (event) => {
    if (event.target && event.target.id === 'rerun') mark('chosen');
  }, true);
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (...args) {
    mark('posted');
    return post.apply(this, args);
  };
  // Listening from the start, before the page's own handler is set, so the reply is marked first:
  // the reply with the outcome (the plot follows it), from the Worker or over the page's channel.
  const replied = (event) => {
    if (event.data && event.data.status !== undefined) mark('replied');
  };
  const PageWorker = window.Worker;
  window.Worker = function (...args) {
    const worker = new PageWorker(...args);
    worker.addEventListener('message', replied);
    return worker;
  };
  const PageChannel = window.BroadcastChannel;
  if (PageChannel) {
    window.BroadcastChannel = function (...args) {
      const channel = new PageChannel(...args);
      channel.addEventListener('message', replied);
      return channel;
    };
  }
  new MutationObserver(() => {
    const outcome = document.getElementById('outcome');
    if (outcome && !outcome.hidden && !window.timing.shown) {
      window.timing.shown = true;
      mark('outcome');
      requestAnimationFrame(() => window.timing.soon(() => mark('painted')));
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['hidden'] });
}

async function reset(page) {
  await page.evaluate(() => {
    window.timing.marks = [];
    window.timing.shown = false;
    document.getElementById('status').className = 'status';
  });
}

// The marks of the run just started, once its table is painted.
async function phases(page) {
  await page.waitForFunction(() => window.timing.marks.some(([n]) => n === 'painted'),
                             null, { timeout: 120000 });
  const marks = await page.evaluate(() => window.timing.marks);
  const at = (name) => marks.findLast(([n]) => n === name)[1];
  return {
    total: at('painted') - at('chosen'),
    worker: at('replied') - at('posted'),
    page: at('painted') - at('replied'),
    script: at('outcome') - at('replied'),
    frame: at('painted') - at('outcome'),
  };
}

async function choose(page, results, calibration, pauseMs) {
  await page.goto(pageUrl());
  if (pauseMs) await page.waitForTimeout(pauseMs);
  await page.setInputFiles('#calibration-input', calibration);
  await reset(page);
  await page.setInputFiles('#results-input', results);
  return phases(page);
}

// Run again, as a person presses it: not before the page has drawn the plot of the run before.
async function rerun(page) {
  await page.waitForTimeout(300);
  await reset(page);
  await page.click('#rerun');
  return phases(page);
}

// What no later run can go below: a click on the page's title that sets one word again (the
// version beside it), to the frame that shows it.
async function clickToFrame(page) {
  await page.evaluate(() => {
    window.timing.floor = null;
    document.addEventListener('click', () => {
      const started = performance.now();
      const version = document.querySelector('h1 .version');
      version.textContent = `${version.textContent}`;
      requestAnimationFrame(() => window.timing.soon(() => {
        window.timing.floor = performance.now() - started;
      }));
    }, { capture: true, once: true });
  });
  await page.click('h1');
  await page.waitForFunction(() => window.timing.floor !== null);
  return page.evaluate(() => window.timing.floor);
}

// The Worker's run without the check, the same files through window.torvelRun.
async function runAlone(page, results, calibration) {
  return page.evaluate(async ([r, c]) => {
    const bytes = (s) => Uint8Array.from(atob(s), (ch) => ch.charCodeAt(0));
    const started = performance.now();
    await window.torvelRun(bytes(r), bytes(c));
    return performance.now() - started;
  }, [fs.readFileSync(results).toString('base64'), fs.readFileSync(calibration).toString('base64')]);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const summary = (list) =>
  ['total', 'worker', 'page', 'script', 'frame'].map((k) => `${k} ${median(list.map((p) => p[k])).toFixed(1)} ms`)
    .join(', ');

const browser = await openBrowser();
try {
  const page = await browser.context.newPage();
  await page.addInitScript(instrument);
  const sets = {
    example: [example('results.dat'), example('calconc.dat')],
    largest: (() => {
      const dir = process.env.TORVEL_LARGEST || largestDataSet();
      return [path.join(dir, 'results.dat'), path.join(dir, 'calconc.dat')];
    })(),
  };
  for (const pause of [0, 1000]) {
    const first = [];
    for (let i = 0; i < Math.min(runs, 7); ++i) first.push(await choose(page, ...sets.example, pause));
    console.log(`example, first table ${pause ? 'a second after the page opened' : 'as the page opens'}: ${summary(first)}`);
  }
  for (const [name, files] of Object.entries(sets)) {
    await choose(page, ...files, 1000);
    const later = [];
    for (let i = 0; i < runs; ++i) later.push(await rerun(page));
    const alone = [];
    for (let i = 0; i < runs; ++i) alone.push(await runAlone(page, ...files));
    console.log(`${name}, later runs: ${summary(later)}; the run without the check ` +
                `${median(alone).toFixed(1)} ms`);
    const floor = [];
    for (let i = 0; i < runs; ++i) floor.push(await clickToFrame(page));
    console.log(`${name}, a click that sets one word, to its frame: ${median(floor).toFixed(1)} ms`);
  }
} finally {
  await browser.close();
}
