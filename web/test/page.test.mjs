// The page in headless Chromium, opened from disk: the example through the page's own controls,
// generated data sets through window.torvelRun against the native torvel, bad input, and that no
// request leaves the page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { openBrowser, pageUrl, sourceDir } from './browser.mjs';
import { dataSets } from './data_sets.mjs';
import { nativeBinary, runNative } from './native.mjs';

const example = (name) => path.join(sourceDir, 'examples', name);
const STATUS = '.status.done, .status.error, .status.failed, .status.stopped';

let browser;
let page;
let scratch;
const pageErrors = [];

async function openPage() {
  const opened = await browser.context.newPage();
  opened.on('pageerror', (error) => pageErrors.push(error.message));
  await opened.goto(pageUrl());
  return opened;
}

// Does what starts one run of the page and waits for that run to end.
async function runAfter(target, action) {
  await target.evaluate(() => { document.getElementById('status').className = 'status'; });
  await action();
  await target.waitForSelector(STATUS, { timeout: 120000 });
}

// Gives a freshly loaded page both files (paths, or {name, mimeType, buffer}): one run.
async function give(target, results, calibration) {
  await target.reload();
  await target.setInputFiles('#calibration-input', calibration);
  await runAfter(target, () => target.setInputFiles('#results-input', results));
}

let bigFile = null;

// 100 MiB of results: the example's records over and over.
function hundredMiB() {
  if (bigFile) return bigFile;
  bigFile = path.join(scratch, 'big.dat');
  const lines = fs.readFileSync(example('results.dat'), 'latin1').split('\r\n');
  const body = lines.slice(2, -1).join('\r\n') + '\r\n';
  const size = 100 * 1024 * 1024;
  const text = lines.slice(0, 2).join('\r\n') + '\r\n' + body.repeat(Math.ceil(size / body.length));
  fs.writeFileSync(bigFile, text.slice(0, size), 'latin1');
  return bigFile;
}

const file = (name, buffer) => ({ name, mimeType: 'application/octet-stream', buffer });

before(async () => {
  browser = await openBrowser();
  page = await openPage();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'torvel-web-test-'));
});

after(async () => {
  await browser?.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

describe('the example data set through the page', () => {
  test('shows the table and downloads it, byte for byte, under the chosen name', async () => {
    await give(page, example('results.dat'), example('calconc.dat'));
    assert.match(await page.textContent('#status'), /wrote the table \(exit status 0\): 19 rows/);
    assert.equal(await page.locator('#table tr').count(), 20);
    assert.deepEqual(await page.locator('#table tr').nth(3).locator('td').allTextContents(),
                     ['84480', '418.7842', '0']);

    await page.fill('#output-name', 'my table.txt');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'my table.txt');
    const saved = path.join(scratch, 'downloaded.txt');
    await download.saveAs(saved);
    assert.ok(fs.readFileSync(saved).equals(fs.readFileSync(example('expected-table.txt'))),
              'the downloaded table differs from examples/expected-table.txt');
  });

  test('shows torvel-check beside it: status, warnings, report and drift plot', async () => {
    assert.match(await page.textContent('#check-status'), /^Exit status 0: nothing above notes\. 2 notes\./);
    const findings = await page.locator('#warnings li').allTextContents();
    assert.equal(findings.length, 2);
    // Each finding as one paragraph, placed as the report places it.
    assert.equal(findings[0], 'Note: results.dat line 3, record 1: 2 CO2 samples and 3 CH4 samples ' +
                              'come before their channel\'s first reference (lines 7 and 10), so ' +
                              'they get no concentration and their cells in the table are 0.');
    assert.equal(await page.isVisible('#finding-error'), false);
    assert.match(await page.textContent('#report'), /^torvel-check: results\.dat and calconc\.dat, as torvel reads them/);
    const plot = await page.evaluate(async () => {
      const image = document.getElementById('plot');
      await image.decode();
      return { width: image.naturalWidth, visible: !document.getElementById('plot-part').hidden };
    });
    assert.ok(plot.visible && plot.width > 0, 'the drift plot is not shown');
  });
});

describe('file names', () => {
  test('a name that is no plain short file name stands as results.dat or calconc.dat in the report', async () => {
    await give(page, file('-r.dat', fs.readFileSync(example('results.dat'))),
               file('calibration of May.txt', fs.readFileSync(example('calconc.dat'))));
    assert.match(await page.textContent('#status'), /19 rows from -r\.dat and calibration of May\.txt/);
    assert.match(await page.textContent('#report'), /^torvel-check: results\.dat and calconc\.dat, as torvel reads them/);
    assert.equal(await page.inputValue('#output-name'), '-r-table.txt');
  });

  test('a long name that torvel takes as it is stands in the report as it is', async () => {
    await give(page, file('season-2026-day-one.dat', fs.readFileSync(example('results.dat'))),
               file('calconc.dat', fs.readFileSync(example('calconc.dat'))));
    assert.match(await page.textContent('#report'), /^torvel-check: season-2026-day-one\.dat and calconc\.dat, as torvel reads them/);
  });

  test('names that meet, ignoring case: both stand as results.dat and calconc.dat', async () => {
    // CALCONC.DAT is plain, the other is not and would stand as calconc.dat.
    await give(page, file('CALCONC.DAT', fs.readFileSync(example('results.dat'))),
               file('calibration of May.txt', fs.readFileSync(example('calconc.dat'))));
    assert.match(await page.textContent('#status'), /19 rows/);
    assert.match(await page.textContent('#report'), /^torvel-check: results\.dat and calconc\.dat/);
  });
});

describe('window.torvelRun', () => {
  test('gives the native torvel\'s status, console and table on 300 generated data sets', async () => {
    const binary = nativeBinary();
    const sets = dataSets(20240501, 300);
    const expected = sets.map((set) => runNative(binary, set.results, set.calibration));
    const got = [];
    for (let start = 0; start < sets.length; start += 25) {
      const batch = sets.slice(start, start + 25).map((set) => [set.results.toString('base64'),
                                                                set.calibration.toString('base64')]);
      got.push(...await page.evaluate(async (pairs) => {
        const decode = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
        const encode = (bytes) => {
          let text = '';
          for (let i = 0; i < bytes.length; i += 8192) {
            text += String.fromCharCode(...bytes.subarray(i, i + 8192));
          }
          return btoa(text);
        };
        const outcomes = [];
        for (const [results, calibration] of pairs) {
          const run = await window.torvelRun(decode(results), decode(calibration));
          outcomes.push({ status: run.status, console: encode(run.console), table: encode(run.table),
                          types: [run.console.constructor.name, run.table.constructor.name] });
        }
        return outcomes;
      }, batch));
    }
    const differences = [];
    sets.forEach((set, i) => {
      const want = expected[i];
      const have = got[i];
      assert.deepEqual(have.types, ['Uint8Array', 'Uint8Array']);
      const parts = [];
      if (have.status !== want.status) parts.push(`status ${have.status}, native ${want.status}`);
      if (!Buffer.from(have.console, 'base64').equals(want.console)) {
        parts.push(`console ${JSON.stringify(Buffer.from(have.console, 'base64').toString('latin1'))}, ` +
                   `native ${JSON.stringify(want.console.toString('latin1'))}`);
      }
      if (!Buffer.from(have.table, 'base64').equals(want.table)) parts.push('table bytes differ');
      if (parts.length) differences.push(`${set.name}: ${parts.join('; ')}`);
    });
    assert.deepEqual(differences, []);

    // The comparison means something only if the sets reach both ends of a run.
    const written = expected.filter((run) => run.status === 0 && run.table.length > 0).length;
    const failed = new Set(expected.filter((run) => run.status === 1)
      .map((run) => run.console.toString('latin1').trim().replace(/ in module.*/, '')));
    assert.ok(written >= 150, `only ${written} generated sets give a table`);
    assert.ok(failed.size >= 4, `the failing sets reach only ${[...failed].join(', ')}`);
  });

  test('takes ArrayBuffers too and refuses what is not bytes', async () => {
    const outcome = await page.evaluate(async () => {
      const run = await window.torvelRun(new ArrayBuffer(0), new ArrayBuffer(0));
      let refusal = '';
      try {
        await window.torvelRun('text', new Uint8Array(0));
      } catch (error) {
        refusal = `${error.name}: ${error.message}`;
      }
      return { status: run.status, console: new TextDecoder().decode(run.console), refusal };
    });
    assert.equal(outcome.status, 1);
    assert.match(outcome.console, /^\r\nInput past end of file in module TORVEL {3}at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$/);
    assert.equal(outcome.refusal, 'TypeError: torvelRun: results must be a Uint8Array');
  });
});

describe('bad input gets a clear message', () => {
  test('an empty results file', async () => {
    await give(page, file('empty.dat', Buffer.alloc(0)), example('calconc.dat'));
    assert.match(await page.textContent('#results-notes'), /The file is empty\./);
    assert.match(await page.textContent('#status'),
                 /^A run-time error ended the run \(exit status 1\): Input past end of file in module TORVEL at address [0-9A-F:]+\. TORVEL wrote no table\.$/);
    assert.match(await page.textContent('#console'), /Input past end of file/);
    assert.match(await page.textContent('#finding-error'),
                 /^empty\.dat line 1: torvel stops reading empty\.dat at the end of the file, after line 0, byte offset 0, in its header \(lines 1 and 2\), with Input past end of file in module TORVEL {3}at address [0-9A-F:]+ since the file is empty; so it writes no table\.$/);
    assert.match(await page.textContent('#check-status'),
                 /^Exit status 3: torvel would stop with a run-time error\. No plot, since torvel would stop with a run-time error\.$/);
    assert.equal(await page.isVisible('#save'), false);
  });

  test('two files dropped at once: the larger is taken for the results', async () => {
    await page.reload();
    const transfer = await page.evaluateHandle((contents) => {
      const decode = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      const data = new DataTransfer();
      data.items.add(new File([decode(contents[0])], 'calconc.dat'));
      data.items.add(new File([decode(contents[1])], 'results.dat'));
      return data;
    }, [fs.readFileSync(example('calconc.dat')).toString('base64'),
        fs.readFileSync(example('results.dat')).toString('base64')]);
    await runAfter(page, () => page.dispatchEvent('#calibration-drop', 'drop', { dataTransfer: transfer }));
    assert.match(await page.textContent('#status'), /19 rows from results\.dat and calconc\.dat/);
    assert.match(await page.textContent('#results-notes'), /Two files were dropped at once/);
  });

  test('a binary file', async () => {
    const noise = Buffer.alloc(20000);
    let state = 12345;
    for (let i = 0; i < noise.length; ++i) {
      state = (state * 1103515245 + 12345) >>> 0;
      noise[i] = state >>> 24;
    }
    await give(page, file('photo.jpg', noise), example('calconc.dat'));
    assert.match(await page.textContent('#results-notes'), /does not look like a text file/);
    assert.match(await page.textContent('#status'), /exit status [01]/);
    assert.notEqual(await page.textContent('#check-status'), '');
  });

  test('the two files the other way round', async () => {
    await give(page, example('calconc.dat'), example('results.dat'));
    // The page's notes say what torvel-check finds, not a guess of the page's own.
    assert.match(await page.textContent('#calibration-notes'), /torvel-check finds the two files given the other way round\. Swap puts them right\./);
    assert.match(await page.textContent('#status'), /exit status 0\): 0 rows/);
    assert.match(await page.textContent('#table-note'), /header line and no rows.*other way round/);
    // torvel-check's finding names the swap.
    assert.match(await page.textContent('#warnings'), /the two files look swapped: calconc\.dat, named first, holds no results record/);

    await runAfter(page, () => page.click('#swap'));
    assert.match(await page.textContent('#status'), /19 rows from results\.dat and calconc\.dat/);
  });

  test('a 100 MiB results file: the page answers during the run, and the run ends with its result', async () => {
    await page.reload();
    await page.setInputFiles('#calibration-input', example('calconc.dat'));
    await page.setInputFiles('#results-input', hundredMiB());
    await page.waitForSelector('.status.running');
    // The Stop button answers while the Worker is busy: the page is not frozen.
    await page.click('#stop', { timeout: 10000 });
    assert.match(await page.textContent('#status'), /^The run was stopped\./);

    await runAfter(page, () => page.click('#rerun'));
    assert.match(await page.textContent('#results-notes'), /A large file/);
    assert.match(await page.textContent('#status'), /exit status 1\): Subscript out of range/);
    assert.match(await page.textContent('#check-status'), /^Exit status 3: torvel would stop with a run-time error\./);
  });

  test('a run beyond the time limit ends with a message, and the next run works', async () => {
    await page.reload();
    await page.evaluate(() => { window.torvelTimeoutMs = 50; });
    await page.setInputFiles('#calibration-input', example('calconc.dat'));
    await runAfter(page, () => page.setInputFiles('#results-input', hundredMiB()));
    assert.match(await page.textContent('#status'), /^The run took longer than 50 ms and was stopped\./);
    assert.equal(await page.isVisible('#outcome'), false);

    await page.evaluate(() => { delete window.torvelTimeoutMs; });
    await runAfter(page, () => page.setInputFiles('#results-input', example('results.dat')));
    assert.match(await page.textContent('#status'), /19 rows/);
  });
});

test('nothing leaves the page: every request is the page itself or its in-memory objects', () => {
  const outside = browser.requests.filter((url) => !/^(file|blob|data):/.test(url));
  assert.deepEqual(outside, []);
  assert.deepEqual(pageErrors, []);
});
