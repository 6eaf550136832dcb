// Takes the screenshot of the page with the example data set that the README shows:
//   node web/test/screenshot.mjs docs/torvel-web.png
import path from 'node:path';
import { openBrowser, pageUrl, sourceDir } from './browser.mjs';

const output = path.resolve(process.argv[2] || 'torvel-web.png');
const browser = await openBrowser();
try {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.goto(pageUrl());
  await page.setInputFiles('#calibration-input', path.join(sourceDir, 'examples', 'calconc.dat'));
  await page.setInputFiles('#results-input', path.join(sourceDir, 'examples', 'results.dat'));
  await page.waitForSelector('.status.done', { timeout: 60000 });
  await page.evaluate(() => document.getElementById('plot').decode());
  await page.screenshot({ path: output, fullPage: true });
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
}
