// Runs the native torvel as the command line `torvel res.dat cal.dat out.txt` in a directory of
// its own holding the two files, and gives what the page's torvelRun gives: status, console bytes
// and the output file's bytes (empty when none was written).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { sourceDir } from './browser.mjs';

export function nativeBinary() {
  const binary = path.resolve(process.env.TORVEL_NATIVE || path.join(sourceDir, 'build-web-native', 'torvel'));
  if (!fs.existsSync(binary)) throw new Error(`No native torvel at ${binary}: build it first (web/run_tests.sh)`);
  return binary;
}

export function runNative(binary, results, calibration) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'torvel-web-native-'));
  try {
    fs.writeFileSync(path.join(directory, 'res.dat'), results);
    fs.writeFileSync(path.join(directory, 'cal.dat'), calibration);
    const run = spawnSync(binary, ['res.dat', 'cal.dat', 'out.txt'], {
      cwd: directory, stdio: ['ignore', 'pipe', 'pipe'], timeout: 60000,
    });
    if (run.error) throw run.error;
    const output = path.join(directory, 'out.txt');
    return {
      status: run.status,
      console: run.stdout,
      table: fs.existsSync(output) ? fs.readFileSync(output) : Buffer.alloc(0),
    };
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}
