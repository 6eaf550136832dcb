// The page's script: takes the two files, runs TORVEL and torvel-check in a Worker with a time
// limit, and shows what they give. Every rule of the tool is in the C++; this is the front end.
'use strict';

(() => {
  const DEFAULT_TIMEOUT_MS = 60000;
  // After inputs this large the Worker is ended, since its memory stays as large as the run needed.
  const LARGE_INPUT = 16 * 1024 * 1024;
  const OUT_OF_MEMORY = -2;
  const SHOWN_ROWS = 5000;

  // ---- the Worker ---------------------------------------------------------------------------

  class RunStopped extends Error {}

  let workerUrl = null;
  let worker = null;
  let nextId = 1;
  let queue = Promise.resolve();
  let current = null;  // the run in the Worker: its request and how to stop it

  function timeoutMs() {
    const limit = window.torvelTimeoutMs;
    return typeof limit === 'number' && limit > 0 ? limit : DEFAULT_TIMEOUT_MS;
  }

  function newWorker() {
    if (!workerUrl) {
      const source = document.getElementById('torvel-worker').textContent;
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    return new Worker(workerUrl);
  }

  function runInWorker(request) {
    return new Promise((resolve, reject) => {
      if (!worker) worker = newWorker();
      const running = worker;
      const id = nextId++;
      const limit = timeoutMs();
      let timer = 0;
      const end = (settle, value, recycle) => {
        clearTimeout(timer);
        running.onmessage = null;
        running.onerror = null;
        current = null;
        if (recycle) {
          running.terminate();
          // The next Worker starts its module now, not at the next run.
          if (worker === running) worker = newWorker();
        }
        settle(value);
      };
      timer = setTimeout(() => end(reject, new RunStopped(
        `The run took longer than ${formatSeconds(limit)} and was stopped.`), true), limit);
      current = { request, stop: () => end(reject, new RunStopped('The run was stopped.'), true) };
      running.onmessage = (event) => {
        const reply = event.data;
        if (reply.id !== id) return;
        if (reply.failure !== undefined) {
          end(reject, new Error(`The run failed inside the page: ${reply.failure}`), true);
        } else if (reply.status === OUT_OF_MEMORY) {
          end(reject, new Error('The page ran out of memory for files this large. The ' +
                                'command-line torvel has no such limit.'), true);
        } else {
          end(resolve, reply, request.results.length + request.calibration.length > LARGE_INPUT);
        }
      };
      running.onerror = (event) => {
        event.preventDefault();
        end(reject, new Error(`The run failed inside the page: ${event.message || 'no detail'}`),
            true);
      };
      running.postMessage(Object.assign({ id }, request));
    });
  }

  // Runs go one at a time, in the order asked.
  function enqueue(request) {
    const result = queue.then(() => runInWorker(request));
    queue = result.catch(() => {});
    return result;
  }

  function asBytes(value, what) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    throw new TypeError(`torvelRun: ${what} must be a Uint8Array`);
  }

  // The command line `torvel res.dat cal.dat out.txt` on the two files' bytes: resolves to the
  // exit status, the console bytes and the output file's bytes (empty when none was written).
  window.torvelRun = async (results, calibration) => {
    const reply = await enqueue({
      results: asBytes(results, 'results'),
      calibration: asBytes(calibration, 'calibration'),
      resultsName: 'res.dat',
      calibrationName: 'cal.dat',
      withCheck: false,
    });
    return { status: reply.status, console: reply.console, table: reply.table };
  };

  // ---- text ---------------------------------------------------------------------------------

  // Bytes shown as text: one character a byte, as the tool's own code page shows them.
  const decoder = new TextDecoder('windows-1252');
  const text = (bytes) => decoder.decode(bytes);

  function formatSeconds(ms) {
    return ms >= 1000 ? `${Math.round(ms / 1000)} s` : `${ms} ms`;
  }

  function formatSize(bytes) {
    if (bytes < 1024) return `${bytes} byte${bytes === 1 ? '' : 's'}`;
    if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KiB`;
    return `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
  }

  // Bytes below 20h that text files do not hold: all but TAB, LF, CR and Ctrl-Z.
  function controlShare(bytes) {
    const length = Math.min(bytes.length, 65536);
    let control = 0;
    for (let i = 0; i < length; ++i) {
      const b = bytes[i];
      if ((b < 0x20 && b !== 9 && b !== 10 && b !== 13 && b !== 26) || b === 0x7f) ++control;
    }
    return length === 0 ? 0 : control / length;
  }

  // The page's view of a run, made on the C++ side (web/page_view.cpp): UTF-8 JSON.
  const utf8 = new TextDecoder();
  function pageView(bytes) {
    try {
      return JSON.parse(utf8.decode(bytes));
    } catch (e) {
      return null;
    }
  }

  // ---- the page -----------------------------------------------------------------------------

  const $ = (id) => document.getElementById(id);
  const files = { results: null, calibration: null };
  let outputNameChosen = false;
  let generation = 0;
  let plotUrl = null;
  let currentTable = new Uint8Array(0);

  const item = (textContent, className) => Object.assign(document.createElement('li'),
                                                         { textContent, className: className || '' });

  function setNotes(role, notes) {
    $(`${role}-notes`).replaceChildren(...notes.map((note) => item(note)));
  }

  function showFiles() {
    for (const role of ['results', 'calibration']) {
      const file = files[role];
      $(`${role}-name`).textContent = file ? `${file.name} (${formatSize(file.bytes.length)})`
                                           : 'no file yet';
      $(`${role}-drop`).classList.toggle('given', !!file);
      const notes = [];
      if (file && file.bytes.length === 0) notes.push('The file is empty.');
      if (file && controlShare(file.bytes) > 0.05) {
        notes.push('This does not look like a text file: it holds many control bytes. ' +
                   'TORVEL reads bytes as they come, so expect a run-time error or an odd table.');
      }
      if (file && file.bytes.length > LARGE_INPUT) {
        notes.push(`A large file: the run may take a while (at most ${formatSeconds(timeoutMs())}).`);
      }
      notes.push(...(file ? file.extraNotes : []));
      setNotes(role, notes);
    }
    $('swap').disabled = !(files.results || files.calibration);
    // What was shown is of other files now.
    clearOutcome();
  }

  // The verdict: the live region, spoken once each time it changes.
  function setStatus(kind, headline, detail, linkToFindings) {
    $('status').className = `status ${kind}`;
    $('headline').textContent = headline;
    $('detail').textContent = detail || '';
    $('detail').hidden = !detail;
    $('all-findings').hidden = !linkToFindings;
  }

  // Nothing of an earlier run stays in sight, nor can be downloaded.
  function clearOutcome() {
    $('outcome').hidden = true;
    $('save').hidden = true;
    currentTable = new Uint8Array(0);
    $('table').replaceChildren();
    $('report').textContent = '';
    $('console').textContent = '';
    if (plotUrl) URL.revokeObjectURL(plotUrl);
    plotUrl = null;
    $('plot').removeAttribute('src');
    $('plot-large').removeAttribute('src');
    if ($('plot-dialog').open) $('plot-dialog').close();
  }

  function stopPageRun() {
    if (current && current.request.forPage) current.stop();
  }

  async function runPage() {
    if (!files.results || !files.calibration) return;
    stopPageRun();  // its files are no longer the page's
    const mine = ++generation;
    const results = files.results;
    const calibration = files.calibration;
    const started = Date.now();
    showFiles();
    setStatus('running', `Running TORVEL and torvel-check on ${results.name} and ${calibration.name}…`);
    $('stop').hidden = false;
    $('rerun').hidden = true;
    // The seconds count outside the live region, so that it is not spoken every second.
    const elapsed = $('elapsed');
    elapsed.textContent = '0 s';
    elapsed.hidden = false;
    const ticker = setInterval(() => {
      elapsed.textContent = `${Math.floor((Date.now() - started) / 1000)} s`;
    }, 1000);
    let reply = null;
    let failure = null;
    try {
      reply = await enqueue({
        results: results.bytes,
        calibration: calibration.bytes,
        resultsName: results.name,
        calibrationName: calibration.name,
        withCheck: true,
        forPage: true,
      });
    } catch (error) {
      failure = error;
    } finally {
      clearInterval(ticker);
    }
    if (mine !== generation) return;  // a newer run has taken the page
    $('stop').hidden = true;
    $('rerun').hidden = false;
    elapsed.hidden = true;
    const view = reply && pageView(reply.view);
    if (failure || !view) {
      setStatus(failure instanceof RunStopped ? 'stopped' : 'failed',
                failure ? failure.message : 'The run gave no result the page can read.',
                'Nothing is shown for these files.');
      return;
    }
    showOutcome(reply, view, results);
  }

  function showOutcome(reply, view, results) {
    const verdict = view.verdict;
    setStatus(verdict.kind, verdict.headline, verdict.detail,
              verdict.kind === 'warnings' && view.findings.length > 0);
    for (const role of ['results', 'calibration']) {
      $(`${role}-notes`).append(...view.file_notes[role].map((note) => item(note, 'warn')));
    }

    const table = reply.table;
    const rows = table.length ? text(table).replace(/\r\n$/, '').split('\r\n') : [];
    $('table-note').textContent = view.table_note;
    $('table-note').className = `table-note${view.table_note ? ' warn' : ''}`;
    $('table-scroll').hidden = table.length === 0;
    const emptyCells = showTable(rows, view.cells);
    $('legend').hidden = !emptyCells;

    currentTable = table;
    $('save').hidden = table.length === 0;
    $('save').classList.toggle('warn', !!view.download_note);
    $('download-note').textContent = view.download_note;
    $('save-note').textContent = table.length ? `${formatSize(table.length)}, exactly as torvel ` +
                                                'writes it' : '';
    if (!outputNameChosen) {
      const base = results.name.replace(/\.[^.]*$/, '') || 'table';
      $('output-name').value = `${base}-table.txt`;
    }

    showCheck(reply, view);

    const technical = view.technical;
    $('technical-status').textContent =
      `torvel: exit status ${technical.torvel_status} (${technical.torvel_status_text})` +
      (technical.error_report ? `, ${technical.error_report.replace(/ {2,}/g, ' ')}` : '') +
      '. torvel-check: ' + (technical.check_status === null ? 'could not finish'
        : `exit status ${technical.check_status} (${technical.check_status_text})`) + '.';
    $('console-part').hidden = reply.console.length === 0;
    $('console').textContent = text(reply.console);
    $('technical').open = false;
    $('outcome').hidden = false;
  }

  // The table as torvel wrote it; a cell without a concentration says so. Returns whether any did.
  function showTable(rows, cells) {
    const body = [];
    let empty = false;
    rows.slice(0, SHOWN_ROWS + 1).forEach((row, index) => {
      const tr = document.createElement('tr');
      const why = index > 0 ? cells[index - 1] : null;
      row.split('\t').forEach((cell, column) => {
        const td = document.createElement(index === 0 ? 'th' : 'td');
        if (index === 0) td.scope = 'col';
        td.textContent = cell;
        const words = why && column > 0 ? why[column - 1] : '';
        if (words) {
          empty = true;
          td.className = 'none';
          td.title = words;
          td.append(Object.assign(document.createElement('span'),
                                  { className: 'visually-hidden', textContent: ` (${words})` }));
        }
        tr.append(td);
      });
      body.push(tr);
    });
    if (rows.length > SHOWN_ROWS + 1) {
      const tr = document.createElement('tr');
      const td = document.createElement('td');
      td.colSpan = 99;
      td.textContent = `… ${rows.length - SHOWN_ROWS - 1} more rows in the downloaded table`;
      tr.append(td);
      body.push(tr);
    }
    $('table').replaceChildren(...body);
    return empty;
  }

  function showCheck(reply, view) {
    const status = $('check-status');
    status.textContent = view.check.summary;
    const clean = view.verdict.kind === 'clean';
    status.className = `check-status ${clean ? 'clean' : 'warn'}`;

    const errors = view.findings.filter((f) => f.grade === 'error');
    const others = view.findings.filter((f) => f.grade !== 'error');
    $('findings').hidden = view.findings.length === 0;
    $('finding-error').hidden = errors.length === 0;
    $('finding-error').textContent = errors.map((f) => `${f.place}: ${f.text}`).join(' ');
    $('warnings').replaceChildren(...others.map((f) => {
      const li = item('', f.grade);
      li.append(Object.assign(document.createElement('strong'), { textContent: `${f.label}: ` }),
                `${f.place}: ${f.text}`);
      return li;
    }));
    $('report').textContent = utf8.decode(reply.report);
    $('report-part').open = false;

    $('plot-part').hidden = reply.plot.length === 0;
    if (reply.plot.length) {
      plotUrl = URL.createObjectURL(new Blob([reply.plot], { type: 'image/svg+xml' }));
      // Drawn after the frame that shows the table, and the full-size copy only when its dialog
      // opens: a drawing of the plot of the largest data set takes longer than its table.
      const shown = plotUrl;
      requestAnimationFrame(() => setTimeout(() => {
        if (plotUrl === shown) $('plot').src = shown;
      }, 0));
    }
  }

  function download(event) {
    event.preventDefault();
    if (currentTable.length === 0) return;
    const name = $('output-name').value.trim() || 'table.txt';
    const url = URL.createObjectURL(new Blob([currentTable], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  const picks = { results: 0, calibration: 0 };

  async function take(role, file) {
    const pick = ++picks[role];
    files[role] = null;
    showFiles();
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      setNotes(role, [`The page could not read ${file.name}: ${error.message || error}`]);
      return;
    }
    if (pick !== picks[role]) return;  // another file was chosen meanwhile
    files[role] = { name: file.name, bytes, extraNotes: [] };
    showFiles();
    runPage();
  }

  async function takeDropped(role, list) {
    const dropped = Array.from(list);
    if (dropped.length >= 2) {
      clearOutcome();
      // Two files at once: the larger is taken for the results, which are always the longer.
      dropped.sort((a, b) => b.size - a.size);
      const [results, calibration] = dropped;
      const read = async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()),
                                      extraNotes: [] });
      try {
        files.results = await read(results);
        files.calibration = await read(calibration);
      } catch (error) {
        setStatus('failed', `The page could not read the files: ${error.message || error}`);
        return;
      }
      files.results.extraNotes.push('Two files were dropped at once: the larger is taken as the ' +
                                    'results file. Swap if that is wrong.');
      showFiles();
      runPage();
    } else if (dropped.length === 1) {
      take(role, dropped[0]);
    }
  }

  function setUp() {
    for (const role of ['results', 'calibration']) {
      const input = $(`${role}-input`);
      input.addEventListener('change', () => {
        if (input.files.length) take(role, input.files[0]);
        input.value = '';
      });
      // Space opens a file chooser in every browser; Enter does too, here.
      input.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          input.click();
        }
      });
      const zone = $(`${role}-drop`);
      zone.addEventListener('dragover', (event) => {
        event.preventDefault();
        zone.classList.add('over');
      });
      zone.addEventListener('dragleave', () => zone.classList.remove('over'));
      zone.addEventListener('drop', (event) => {
        event.preventDefault();
        zone.classList.remove('over');
        takeDropped(role, event.dataTransfer.files);
      });
    }
    // A file dropped beside the zones would make the browser leave the page to show it.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());

    $('swap').addEventListener('click', () => {
      [files.results, files.calibration] = [files.calibration, files.results];
      for (const file of [files.results, files.calibration]) if (file) file.extraNotes = [];
      showFiles();
      runPage();
    });
    $('stop').addEventListener('click', stopPageRun);
    $('rerun').addEventListener('click', runPage);
    $('output-name').addEventListener('input', () => { outputNameChosen = true; });
    $('save').addEventListener('submit', download);
    $('plot-open').addEventListener('click', () => {
      if (plotUrl && $('plot-large').getAttribute('src') !== plotUrl) $('plot-large').src = plotUrl;
      $('plot-dialog').showModal();
    });
    $('plot-close').addEventListener('click', () => $('plot-dialog').close());
  }

  setUp();
  // The Worker and its module start with the page, not at the first run.
  worker = newWorker();
})();
