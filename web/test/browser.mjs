// Starts the system's Chromium headless for the page's tests, through playwright-core: found on
// PATH (or given by CHROMIUM), with a fresh profile, and never a browser of Playwright's own.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const sourceDir = path.resolve(here, '..', '..');

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(directory, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('No chromium on PATH; install it (Debian: apt-get install chromium) or set CHROMIUM');
}

// The page under test: TORVEL_PAGE, or build-web/torvel.html of the source tree.
export function pageUrl() {
  const page = process.env.TORVEL_PAGE || path.join(sourceDir, 'build-web', 'torvel.html');
  if (!fs.existsSync(page)) throw new Error(`No page at ${page}: build it first (web/run_tests.sh)`);
  return pathToFileURL(path.resolve(page)).href;
}

export async function openBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'torvel-web-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    // Chromium refuses to start as root with its sandbox; everyone else keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    acceptDownloads: true,
    viewport: { width: 1320, height: 1000 },
  });
  // Every address the page asks for; only the page's own file and its in-memory objects may show.
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, requests, close };
}
