// The page in headless Chromium, opened from disk, at a desktop's size and a phone's: the example
// and faulty files through the page's own controls (the verdict, the download, the check, the
// names, the layout, the keyboard and a screen reader's view, axe-core's rules), generated data
// sets through window.torvelRun against the native torvel, bad input, and that no request leaves
// the page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { openBrowser, pageUrl, sourceDir } from './browser.mjs';
import { dataSets } from './data_sets.mjs';
import { nativeBinary, runNative } from './native.mjs';

const example = (name) => path.join(sourceDir, 'examples', name);
const STATUS = ['clean', 'warnings', 'error', 'unchecked', 'failed', 'stopped']
  .map((kind) => `.status.${kind}`).join(', ');
const DESKTOP = { width: 1400, height: 900 };
const PHONE = { width: 390, height: 844 };
const axeSource = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '..',
                                            'node_modules', 'axe-core', 'axe.min.js'), 'utf8');

let browser;
let page;
let phone;
let scratch;
const pageErrors = [];

async function openPage(size) {
  const opened = await browser.context.newPage();
  opened.on('pageerror', (error) => pageErrors.push(error.message));
  await opened.setViewportSize(size);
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

// The verdict as shown: its kind (the class), headline and detail.
async function verdict(target) {
  return target.evaluate(() => ({
    kind: document.getElementById('status').className.replace(/^status /, ''),
    headline: document.getElementById('headline').textContent,
    detail: document.getElementById('detail').hidden ? '' : document.getElementById('detail').textContent,
  }));
}

// axe-core's violations on the page as it stands: rule, and the elements it found.
async function axeViolations(target) {
  if (!await target.evaluate(() => typeof window.axe === 'object')) {
    await target.addScriptTag({ content: axeSource });
  }
  const violations = await target.evaluate(async () => (await window.axe.run(document)).violations);
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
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
const exampleAs = (name, which) => file(name, fs.readFileSync(example(which)));

// Six channels, a reference every third cycle of each: a table wider than a phone.
function sixChannels() {
  const names = ['CO2', 'CH4', 'N2O', 'H2O', 'CO', 'O2'];
  const base = [400, 1.9, 0.33, 12000, 0.2, 209000];
  let results = `${names.join(';')}\r\n` +
    'run,cycle,channel,port,offset,span,raw,signal,stdev,type,seconds,day,flags,status,tempC,pressure\r\n';
  let seconds = 36000;
  for (let cycle = 1; cycle <= 9; ++cycle) {
    names.forEach((name, i) => {
      const reference = cycle % 3 === 1;
      const signal = (base[i] * (reference ? 1 : 1.01 + cycle / 1000)).toFixed(4);
      results += `1,${cycle},${i + 1},${reference ? 1 : 3},0.0,1.0,2.5,${signal},0.01,` +
                 `${reference ? 1 : 2},${seconds},123,0,0,22.4,1001.5\r\n`;
      seconds += 30;
    });
  }
  const calibration = names.map((name, i) => `${name} ${base[i]}\r\n`).join('');
  return { results: file('six.dat', Buffer.from(results)), calibration: file('six-cal.dat', Buffer.from(calibration)) };
}

before(async () => {
  browser = await openBrowser();
  page = await openPage(DESKTOP);
  phone = await openPage(PHONE);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'torvel-web-test-'));
});

after(async () => {
  await browser?.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

describe('the example data set through the page', () => {
  test('one verdict at the top, the table with its empty cells said, the download byte for byte under the chosen name', async () => {
    await give(page, example('results.dat'), example('calconc.dat'));
    assert.deepEqual(await verdict(page), {
      kind: 'clean',
      headline: 'The table is written, and torvel-check found nothing above notes.',
      detail: 'The table has 19 rows, from results.dat and calconc.dat.',
    });
    assert.equal(await page.locator('#table tr').count(), 20);
    // Row 3 pairs CO2's fourth record with CH4's fourth, on line 10: a reference (type 1).
    const cells = page.locator('#table tr').nth(3).locator('td');
    assert.deepEqual(await cells.allTextContents(),
                     ['84480', '418.7842', '0 (no concentration: a reference record)']);
    assert.equal(await cells.nth(2).getAttribute('title'), 'no concentration: a reference record');
    assert.equal(await cells.nth(1).getAttribute('class'), null);
    // Row 1: the first CO2 sample, before CO2's first reference on line 7.
    assert.equal(await page.locator('#table tr').nth(1).locator('td').nth(1).getAttribute('title'),
                 'no concentration: before the channel\'s first reference');
    assert.equal(await page.isVisible('#legend'), true);

    await page.fill('#output-name', 'my table.txt');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'my table.txt');
    const saved = path.join(scratch, 'downloaded.txt');
    await download.saveAs(saved);
    assert.ok(fs.readFileSync(saved).equals(fs.readFileSync(example('expected-table.txt'))),
              'the downloaded table differs from examples/expected-table.txt');
    assert.equal(await page.textContent('#download-note'), '');
  });

  test('torvel-check beside it: status in words, findings, report and drift plot', async () => {
    assert.equal(await page.textContent('#check-status'), 'torvel-check: nothing above notes. 2 notes.');
    const findings = await page.locator('#warnings li').allTextContents();
    assert.equal(findings.length, 2);
    assert.equal(findings[0], 'Note: results.dat line 3, record 1: 2 CO2 samples and 3 CH4 samples ' +
                              'come before their channel\'s first reference (lines 7 and 10), so ' +
                              'they get no concentration and their cells in the table are 0.');
    assert.equal(await page.isVisible('#finding-error'), false);
    assert.match(await page.textContent('#report'), /^torvel-check: results\.dat and calconc\.dat, as torvel reads them/);
    // The plot is drawn after the frame that shows the table.
    await page.waitForFunction(() => document.getElementById('plot').src);
    const plot = await page.evaluate(async () => {
      const image = document.getElementById('plot');
      await image.decode();
      return { width: image.naturalWidth, visible: !document.getElementById('plot-part').hidden };
    });
    assert.ok(plot.visible && plot.width > 0, 'the drift plot is not shown');
  });

  test('plain words on the main view; exit statuses, console and address behind a disclosure', async () => {
    const technical = /exit status|address|module TORVEL|torvelRun/i;
    for (const [results, calibration] of [[example('results.dat'), example('calconc.dat')],
                                          [file('empty.dat', Buffer.alloc(0)), example('calconc.dat')]]) {
      await give(page, results, calibration);
      assert.doesNotMatch(await page.evaluate(() => document.body.innerText), technical);
      await page.click('#technical summary');
      assert.match(await page.evaluate(() => document.getElementById('technical').innerText),
                   /torvel: exit status [01] .*torvel-check: exit status [03] /s);
    }
    assert.match(await page.textContent('#console'), /Input past end of file in module TORVEL {3}at address/);
  });
});

describe('the verdict, from torvel\'s status and torvel-check\'s grade', () => {
  const cases = [
    {
      what: 'an empty calibration file, every cell 0',
      results: exampleAs('results.dat', 'results.dat'),
      calibration: file('empty-cal.dat', Buffer.alloc(0)),
      kind: 'warnings',
      headline: /^The table is written but should not be trusted as it is: torvel-check has \d+ warnings?\.$/,
      detail: /^The first: results\.dat line 1: no entry of empty-cal\.dat names CO2 and CH4, so their reference concentrations are 0/,
    },
    {
      what: 'a decimal comma in the calibration file',
      results: exampleAs('results.dat', 'results.dat'),
      calibration: file('comma.dat', Buffer.from('CO2 400,12\r\nCH4 1.9021\r\n')),
      kind: 'warnings',
      headline: /^The table is written but should not be trusted as it is: torvel-check has 1 warning\.$/,
      detail: /^The first: comma\.dat line 1: "400,12" is read as the entry "CO2 400" and the entry "12"/,
    },
    {
      what: 'the same file given twice',
      results: exampleAs('results.dat', 'results.dat'),
      calibration: exampleAs('results.dat', 'results.dat'),
      kind: 'warnings',
      headline: /^The same file was given twice, so the table should not be trusted\.$/,
      detail: /^The same file, results\.dat, was given as both the results file and the calibration file\. Choose the calibration file as the second\./,
    },
    {
      what: 'an empty results file',
      results: file('empty.dat', Buffer.alloc(0)),
      calibration: exampleAs('calconc.dat', 'calconc.dat'),
      kind: 'error',
      headline: /^TORVEL stopped with a run-time error: Input past end of file\.$/,
      detail: /^empty\.dat line 1: torvel stops reading empty\.dat at the end of the file, .*with "Input past end of file" since the file is empty; so it writes no table\.$/,
    },
  ];
  for (const c of cases) {
    test(c.what, async () => {
      await give(page, c.results, c.calibration);
      const shown = await verdict(page);
      assert.equal(shown.kind, c.kind);
      assert.match(shown.headline, c.headline);
      assert.match(shown.detail, c.detail);
      const native = runNative(nativeBinary(), c.results.buffer, c.calibration.buffer);
      if (c.kind === 'error') {
        assert.equal(await page.isVisible('#save'), false);
        assert.equal(native.table.length, 0);
        return;
      }
      // The warning stands at the button, and the bytes downloaded are torvel's.
      assert.equal(await page.isVisible('#all-findings'), true);
      assert.match(await page.textContent('#download-note'), /^It has \d+ warnings? of torvel-check: read them before you use it\.$/);
      assert.match(await page.getAttribute('#download', 'aria-describedby'), /download-note/);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
      const saved = path.join(scratch, 'warned.txt');
      await download.saveAs(saved);
      assert.ok(fs.readFileSync(saved).equals(native.table), 'the downloaded table is not torvel\'s');
    });
  }

  test('the same file twice: one plain note on the file, beside the findings', async () => {
    await give(page, exampleAs('results.dat', 'results.dat'), exampleAs('copy.dat', 'results.dat'));
    assert.match((await verdict(page)).detail,
                 /^results\.dat and copy\.dat hold the same bytes: the same file was given twice\./);
    assert.match(await page.textContent('#calibration-notes'), /hold the same bytes: the same file was given twice/);
  });

  test('a binary calibration file: long runs of bytes cut short in the findings, whole in the report', async () => {
    const noise = Buffer.alloc(3000);
    let state = 777;
    for (let i = 0; i < noise.length; ++i) {
      state = (state * 1103515245 + 12345) >>> 0;
      noise[i] = state >>> 24;
    }
    await give(page, example('results.dat'), file('noise.bin', noise));
    assert.equal((await verdict(page)).kind, 'warnings');
    const findings = await page.locator('#warnings li').allTextContents();
    const longest = (texts) => Math.max(...texts.flatMap((t) => t.split(' ').map((w) => w.length)));
    assert.ok(longest(findings) < 120, `a finding holds a word of ${longest(findings)} characters`);
    assert.ok(findings.some((f) => /… \(\d+ characters more in the whole report\)/.test(f)));
    assert.ok(longest([await page.textContent('#report')]) > 120, 'the whole report lost the bytes');
  });
});

describe('nothing of an earlier run stands as current', () => {
  test('while a new run goes, and after it is stopped or fails, no table, name or download of the last one', async () => {
    await give(page, example('results.dat'), example('calconc.dat'));
    assert.equal(await page.isVisible('#download'), true);
    await page.setInputFiles('#results-input', hundredMiB());
    await page.waitForSelector('.status.running');
    const during = await page.evaluate(() => ({
      outcome: document.getElementById('outcome').hidden,
      save: document.getElementById('save').hidden,
      rows: document.querySelectorAll('#table tr').length,
      headline: document.getElementById('headline').textContent,
    }));
    assert.deepEqual(during, { outcome: true, save: true, rows: 0,
                               headline: 'Running TORVEL and torvel-check on big.dat and calconc.dat…' });
    await page.click('#stop', { force: true });
    assert.match((await verdict(page)).headline, /^The run was stopped\.$/);
    assert.equal(await page.isVisible('#outcome'), false);
    assert.equal(await page.isVisible('#save'), false);

    // The name offered is the new run's, once its table is there.
    await runAfter(page, () => page.setInputFiles('#results-input', exampleAs('second.dat', 'results.dat')));
    assert.equal(await page.inputValue('#output-name'), 'second-table.txt');
  });

  test('a run beyond the time limit ends with a message, nothing of the run before stays, and the next run works', async () => {
    await give(page, example('results.dat'), example('calconc.dat'));
    await page.evaluate(() => { window.torvelTimeoutMs = 50; });
    await runAfter(page, () => page.setInputFiles('#results-input', hundredMiB()));
    assert.match((await verdict(page)).headline, /^The run took longer than 50 ms and was stopped\.$/);
    assert.equal(await page.isVisible('#outcome'), false);
    assert.equal(await page.isVisible('#save'), false);

    await page.evaluate(() => { delete window.torvelTimeoutMs; });
    await runAfter(page, () => page.setInputFiles('#results-input', example('results.dat')));
    assert.match((await verdict(page)).detail, /19 rows/);
  });
});

test('torvel\'s outcome stays when torvel-check runs out of memory, which is said apart', async () => {
  // torvel stops at once on the empty lines; the check is to fail as on files too large for the
  // page's memory, which its own economy no longer lets a test make.
  const results = path.join(scratch, 'empty-lines.dat');
  fs.writeFileSync(results, Buffer.concat([fs.readFileSync(example('results.dat')),
                                           Buffer.alloc(4 * 1024 * 1024, '\r\n')]));
  await page.reload();
  await page.evaluate(() => { window.torvelCheckLimit = 1024 * 1024; });
  await page.setInputFiles('#calibration-input', example('calconc.dat'));
  await runAfter(page, () => page.setInputFiles('#results-input', results));
  assert.deepEqual(await verdict(page), {
    kind: 'error',
    headline: 'TORVEL stopped with a run-time error: Subscript out of range.',
    detail: 'TORVEL wrote no table. torvel-check could not finish: the page ran out of memory for ' +
            'the check of files this large; the command-line torvel-check has no such limit.',
  });
  assert.match(await page.textContent('#check-status'), /^torvel-check could not finish/);
  assert.match(await page.textContent('#console'), /Subscript out of range in module TORVEL/);
});

describe('the chosen names, everywhere', () => {
  // Records every Blob the page makes, so that the plot's text can be read.
  const watchBlobs = (target) => target.evaluate(() => {
    window.madeBlobs = [];
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.madeBlobs.push(blob); return make(blob); };
  });
  // The plot comes after the table, so it is waited for.
  const plotText = async (target) => {
    await target.waitForFunction(() => window.madeBlobs.some((blob) => blob.type === 'image/svg+xml'));
    return target.evaluate(() => {
      const plots = window.madeBlobs.filter((blob) => blob.type === 'image/svg+xml');
      return plots[plots.length - 1].text();
    });
  };

  const cases = [
    ['blanks, markup and letters beyond ASCII', 'Messung <3> Mai.dat', 'Kalibrierung März.txt'],
    ['a name that begins with a dash', '-r.dat', 'calibration of May.txt'],
    ['names that meet, ignoring case', 'CALCONC.DAT', 'calconc.dat'],
    ['a long name', 'season-2026-day-one.dat', 'calconc.dat'],
  ];
  for (const [what, results, calibration] of cases) {
    test(what, async () => {
      await page.reload();
      await watchBlobs(page);
      await page.setInputFiles('#calibration-input', exampleAs(calibration, 'calconc.dat'));
      await runAfter(page, () => page.setInputFiles('#results-input', exampleAs(results, 'results.dat')));
      assert.equal((await verdict(page)).detail, `The table has 19 rows, from ${results} and ${calibration}.`);
      assert.ok((await page.textContent('#report'))
        .startsWith(`torvel-check: ${results} and ${calibration}, as torvel reads them`));
      assert.ok((await page.textContent('#warnings li')).startsWith(`Note: ${results} line 3, record 1:`));
      const escaped = (name) => name.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
      assert.ok((await plotText(page)).includes(`${escaped(results)} with ${escaped(calibration)}`),
                'the plot does not name the files as chosen');
      assert.equal(await page.inputValue('#output-name'), `${results.replace(/\.[^.]*$/, '')}-table.txt`);
    });
  }
});

describe('on a phone (390 x 844)', () => {
  test('the verdict and Download in the first screen, above the findings; nothing wider than the screen', async () => {
    await give(phone, example('results.dat'), file('comma.dat', Buffer.from('CO2 400,12\r\nCH4 1.9021\r\n')));
    assert.equal((await verdict(phone)).kind, 'warnings');
    const findings = (await phone.locator('#check-part').boundingBox()).y;
    for (const id of ['#status', '#download', '#download-note']) {
      const box = await phone.locator(id).boundingBox();
      assert.ok(box.y + box.height <= PHONE.height, `${id} ends at ${box.y + box.height}, below the first screen`);
      assert.ok(box.y + box.height < findings, `${id} is not above the findings`);
    }
    assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
              'the page scrolls sideways');
  });

  test('the time column stays while the table scrolls sideways', async () => {
    const six = sixChannels();
    await give(phone, six.results, six.calibration);
    assert.equal((await verdict(phone)).kind, 'clean');
    const shift = await phone.evaluate(() => {
      const scroller = document.getElementById('table-scroll');
      scroller.scrollLeft = scroller.scrollWidth;
      const time = document.querySelector('#table tr:nth-child(5) td:first-child');
      return { scrolled: scroller.scrollLeft, gap: time.getBoundingClientRect().left - scroller.getBoundingClientRect().left };
    });
    assert.ok(shift.scrolled > 100, `the table scrolls only ${shift.scrolled} px`);
    assert.ok(Math.abs(shift.gap - 1) <= 1, `the time column moved by ${shift.gap} px`);
  });

  test('the plot opens full size, and closes', async () => {
    await give(phone, example('results.dat'), example('calconc.dat'));
    await phone.click('#plot-open');
    const shown = await phone.evaluate(async () => {
      const image = document.getElementById('plot-large');
      await image.decode();
      return { open: document.getElementById('plot-dialog').open, width: image.getBoundingClientRect().width,
               natural: image.naturalWidth };
    });
    assert.equal(shown.open, true);
    assert.ok(shown.width === shown.natural && shown.width > PHONE.width, `the plot is ${shown.width} px wide`);
    await phone.keyboard.press('Escape');
    assert.equal(await phone.evaluate(() => document.getElementById('plot-dialog').open), false);
    await phone.click('#plot-open');
    await phone.click('#plot-close');
    assert.equal(await phone.evaluate(() => document.getElementById('plot-dialog').open), false);
  });
});

describe('by keyboard and screen reader', () => {
  test('every control shows where the focus is', async () => {
    await give(page, example('results.dat'), example('calconc.dat'));
    await page.evaluate(() => document.activeElement.blur());
    const seen = [];
    for (let i = 0; i < 30; ++i) {
      await page.keyboard.press('Tab');
      const focus = await page.evaluate(() => {
        const element = document.activeElement;
        if (!element || element === document.body) return null;
        // A file input draws nothing: its label carries the ring.
        const drawn = element.type === 'file' ? element.closest('label') : element;
        const style = getComputedStyle(drawn);
        return { name: element.id || element.tagName, style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
      });
      if (!focus || seen.some((s) => s.name === focus.name)) break;
      seen.push(focus);
    }
    const names = seen.map((s) => s.name);
    for (const id of ['results-input', 'calibration-input', 'output-name', 'download', 'rerun', 'plot-open']) {
      assert.ok(names.includes(id), `Tab never reaches ${id} (${names.join(', ')})`);
    }
    const unseen = seen.filter((s) => s.style === 'none' || s.width < 2).map((s) => s.name);
    assert.deepEqual(unseen, []);
  });

  test('the two choosers have names of their own', async () => {
    assert.equal(await page.getByLabel('results file', { exact: true }).getAttribute('id'), 'results-input');
    assert.equal(await page.getByLabel('calibration file', { exact: true }).getAttribute('id'), 'calibration-input');
  });

  // On a loaded machine Chromium now and then lets a key press pass without a chooser; a key
  // that never opens one fails all three presses.
  async function chooserByKey(target, id, key) {
    for (let attempt = 1; ; ++attempt) {
      try {
        await target.focus(id);
        const [chooser] = await Promise.all([target.waitForEvent('filechooser', { timeout: 10000 }),
                                             target.keyboard.press(key)]);
        return chooser;
      } catch (error) {
        if (attempt === 3) throw error;
      }
    }
  }

  for (const key of ['Enter', 'Space']) {
    test(`${key} opens a chooser`, async () => {
      await page.reload();
      for (const [id, which] of [['#calibration-input', 'calconc.dat'], ['#results-input', 'results.dat']]) {
        const chooser = await chooserByKey(page, id, key);
        // The second file starts the run.
        if (id === '#results-input') await runAfter(page, () => chooser.setFiles(example(which)));
        else await chooser.setFiles(example(which));
      }
      assert.match((await verdict(page)).detail, /19 rows/);
    });
  }

  test('the status is announced once per change: the seconds counter stands outside the live region', async () => {
    await page.reload();
    await page.setInputFiles('#calibration-input', example('calconc.dat'));
    // Over a run of some seconds: the counter counts, and the live region changes twice, as the
    // run starts and as it ends.
    const watched = page.evaluate(() => new Promise((resolve) => {
      const region = document.querySelector('[aria-live]');
      const counter = document.getElementById('elapsed');
      const counts = new Set();
      let changes = 0;
      new MutationObserver(() => counts.add(counter.textContent))
        .observe(counter, { subtree: true, childList: true, characterData: true });
      const observer = new MutationObserver(() => {
        changes += 1;
        if (/running/.test(region.className)) return;
        observer.disconnect();
        resolve({ changes, regions: document.querySelectorAll('[aria-live]').length,
                  counted: counts.size > 0, counterInside: !!counter.closest('[aria-live]') });
      });
      observer.observe(region, { subtree: true, childList: true, characterData: true, attributes: true });
    }));
    await page.setInputFiles('#results-input', hundredMiB());
    assert.deepEqual(await watched, { changes: 2, regions: 1, counted: true, counterInside: false });
  });
});

describe('axe-core finds no violation', () => {
  const states = [
    ['empty', null],
    ['after a run', [example('results.dat'), example('calconc.dat')]],
    ['after an error', [file('empty.dat', Buffer.alloc(0)), example('calconc.dat')]],
    ['with warnings', [example('results.dat'), file('empty-cal.dat', Buffer.alloc(0))]],
  ];
  for (const [state, files] of states) {
    test(state, async () => {
      for (const target of [page, phone]) {
        if (files) {
          await give(target, ...files);
        } else {
          await target.reload();
        }
        assert.deepEqual(await axeViolations(target), [], `at ${JSON.stringify(target.viewportSize())}`);
      }
    });
  }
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
    assert.match(await page.textContent('#console'), /Input past end of file/);
    assert.match(await page.textContent('#finding-error'),
                 /^empty\.dat line 1: torvel stops reading empty\.dat at the end of the file, after line 0, byte offset 0, in its header \(lines 1 and 2\), with "Input past end of file" since the file is empty; so it writes no table\.$/);
    assert.equal(await page.textContent('#check-status'),
                 'torvel-check: torvel would stop with a run-time error. 1 error. No drift plot, since torvel would stop with a run-time error.');
    assert.equal(await page.isVisible('#save'), false);
    assert.equal(await page.textContent('#table-note'), 'TORVEL wrote no table.');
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
    assert.equal((await verdict(page)).detail, 'The table has 19 rows, from results.dat and calconc.dat.');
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
    assert.match(await page.textContent('#technical-status'), /^torvel: exit status [01] /);
    assert.match(await page.textContent('#check-status'), /^torvel-check: /);
  });

  test('the two files the other way round', async () => {
    await give(page, example('calconc.dat'), example('results.dat'));
    // The page's notes say what torvel-check finds, not a guess of the page's own.
    assert.match(await page.textContent('#calibration-notes'), /torvel-check finds the two files given the other way round\. Swap puts them right\./);
    assert.match((await verdict(page)).detail, /^The first: calconc\.dat and results\.dat: the two files look swapped/);
    assert.match(await page.textContent('#table-note'), /header line and no rows.*other way round/);
    // torvel-check's finding names the swap.
    assert.match(await page.textContent('#warnings'), /the two files look swapped: calconc\.dat, named first, holds no results record/);

    await runAfter(page, () => page.click('#swap'));
    assert.equal((await verdict(page)).detail, 'The table has 19 rows, from results.dat and calconc.dat.');
  });

  test('a 100 MiB results file: the page answers during the run, and the run ends with its result', async () => {
    await page.reload();
    await page.setInputFiles('#calibration-input', example('calconc.dat'));
    await page.setInputFiles('#results-input', hundredMiB());
    await page.waitForSelector('.status.running');
    // The Stop button answers while the Worker is busy: the page is not frozen.
    await page.click('#stop', { timeout: 10000, force: true });
    assert.equal((await verdict(page)).headline, 'The run was stopped.');

    await runAfter(page, () => page.click('#rerun'));
    assert.match(await page.textContent('#results-notes'), /A large file/);
    assert.equal((await verdict(page)).headline, 'TORVEL stopped with a run-time error: Subscript out of range.');
    assert.match(await page.textContent('#check-status'), /^torvel-check: torvel would stop with a run-time error\./);
  });
});

test('nothing leaves the page: every request is the page itself or its in-memory objects', () => {
  const outside = browser.requests.filter((url) => !/^(file|blob|data):/.test(url));
  assert.deepEqual(outside, []);
  assert.deepEqual(pageErrors, []);
});
