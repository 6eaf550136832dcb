// Takes the pictures of the page that the README and the docs show, through the page's own
// controls, into a directory (by default docs/ of the source tree):
//   node web/test/screenshot.mjs [DIRECTORY]
// torvel-web.png: the example at 1400x900; torvel-web-warnings.png: a decimal comma in the
// calibration file; torvel-web-error.png: an empty results file; torvel-web-phone.png: the
// first screen of a phone (390x844) with the warning.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openBrowser, pageUrl, sourceDir } from './browser.mjs';

const directory = path.resolve(process.argv[2] || path.join(sourceDir, 'docs'));
const example = (name) => path.join(sourceDir, 'examples', name);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'torvel-web-shots-'));
const comma = path.join(scratch, 'calconc-comma.dat');
fs.writeFileSync(comma, 'CO2 400,12\r\nCH4 1.9021\r\n');
const empty = path.join(scratch, 'results-empty.dat');
fs.writeFileSync(empty, '');

const shots = [
  { name: 'torvel-web.png', size: { width: 1400, height: 900 }, files: [example('results.dat'), example('calconc.dat')], fullPage: true },
  { name: 'torvel-web-warnings.png', size: { width: 1400, height: 900 }, files: [example('results.dat'), comma], fullPage: false },
  { name: 'torvel-web-error.png', size: { width: 1400, height: 900 }, files: [empty, example('calconc.dat')], fullPage: false },
  { name: 'torvel-web-phone.png', size: { width: 390, height: 844 }, files: [example('results.dat'), comma], fullPage: false },
];

const browser = await openBrowser();
try {
  const page = await browser.context.newPage();
  for (const shot of shots) {
    await page.setViewportSize(shot.size);
    await page.goto(pageUrl());
    await page.setInputFiles('#calibration-input', shot.files[1]);
    await page.setInputFiles('#results-input', shot.files[0]);
    await page.waitForSelector('.status.clean, .status.warnings, .status.error', { timeout: 60000 });
    // The plot is drawn after the frame that shows the table.
    await page.waitForFunction(() => document.getElementById('plot-part').hidden ||
                                      document.getElementById('plot').src);
    await page.evaluate(async () => {
      const plot = document.getElementById('plot');
      if (plot.src) await plot.decode();
    });
    const output = path.join(directory, shot.name);
    await page.screenshot({ path: output, fullPage: shot.fullPage });
    console.log(`wrote ${output}`);
  }
} finally {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
