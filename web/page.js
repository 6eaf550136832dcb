// The page's script: takes the two files, runs TORVEL and torvel-check in a Worker with a time
// limit, and shows what they give. Every rule of the tool is in the C++; this is the front end.
'use strict';

(() => {
  const DEFAULT_TIMEOUT_MS = 60000;
  const LARGE_INPUT = 16 * 1024 * 1024;
  const OUT_OF_MEMORY = -2;
  const SHOWN_ROWS = 5000;
  // Rows drawn with the verdict, more than the table's box shows at any zoom (44rem high, a row
  // some 1.7rem); the rest follow in the next task, since a frame's layout takes time by the cell.
  const FIRST_ROWS = 40;

  // ---- the Worker ---------------------------------------------------------------------------

  class RunStopped extends Error {}

  let workerUrl = null;
  let worker = null;
  let nextId = 1;
  const waiting = [];  // runs asked for, after the one in the Worker
  let current = null;  // the run in the Worker: its request, how to stop it, how to take a reply

  // The Worker's answers come over a channel of this page's own (see worker.js) once the page has
  // heard the Worker there, else as the Worker's messages.
  const channelName = typeof BroadcastChannel === 'function' && window.crypto?.randomUUID
    ? `torvel-${crypto.randomUUID()}` : '';
  let channelHeard = false;
  if (channelName) {
    new BroadcastChannel(channelName).onmessage = (event) => {
      if (event.data.hello) channelHeard = true;
      else takeReply(event.data);
    };
  }

  function takeReply(reply) {
    if (current && reply.id === current.id) current.take(reply);
  }

  function timeoutMs() {
    const limit = window.torvelTimeoutMs;
    return typeof limit === 'number' && limit > 0 ? limit : DEFAULT_TIMEOUT_MS;
  }

  function newWorker() {
    if (!workerUrl) {
      const source = document.getElementById('torvel-worker').textContent;
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    const started = new Worker(workerUrl, { name: channelName });
    started.onmessage = (event) => takeReply(event.data);
    return started;
  }

  // One run in the Worker. Its outcome settles the promise; the plot of a run with the check
  // follows to request.onPlot (its bytes, or null when it could not be drawn), and the next run
  // starts after it.
  function runInWorker({ request, resolve, reject }) {
    if (!worker) worker = newWorker();
    const running = worker;
    const id = nextId++;
    const limit = timeoutMs();
    let answered = false;
    // After inputs this large the Worker is ended: its memory stays as large as the run needed.
    const large = request.results.length + request.calibration.length > LARGE_INPUT;
    const end = (recycle) => {
      clearTimeout(timer);
      running.onerror = null;
      current = null;
      if (recycle) {
        running.terminate();
        // The next Worker starts its module now, not at the next run.
        if (worker === running) worker = newWorker();
      }
      if (waiting.length) runInWorker(waiting.shift());
    };
    const fail = (error) => {
      end(true);
      if (answered) request.onPlot?.(null);
      else reject(error);
    };
    const timer = setTimeout(() => fail(new RunStopped(
      `The run took longer than ${formatSeconds(limit)} and was stopped.`)), limit);
    const take = (reply) => {
      if (answered) {
        // The plot: the run is over.
        end(large);
        request.onPlot?.(reply.plotStatus === 0 && reply.plot ? reply.plot : null);
      } else if (reply.failure !== undefined) {
        fail(new Error(`The run failed inside the page: ${reply.failure}`));
      } else if (reply.status === OUT_OF_MEMORY) {
        fail(new Error('The page ran out of memory for files this large. The command-line ' +
                       'torvel has no such limit.'));
      } else {
        answered = true;
        current.drawingPlot = reply.plotFollows;
        if (!reply.plotFollows) end(large);
        resolve(reply);
      }
    };
    current = { id, request, take, drawingPlot: false,
                stop: () => fail(new RunStopped('The run was stopped.')) };
    running.onerror = (event) => {
      event.preventDefault();
      fail(new Error(`The run failed inside the page: ${event.message || 'no detail'}`));
    };
    const { onPlot, ...message } = request;
    running.postMessage(Object.assign({ id, overChannel: channelHeard }, message));
  }

  // Runs go one at a time, in the order asked; the first starts at once, before the caller
  // goes on, so that the Worker runs while the page clears what it showed.
  function enqueue(request) {
    return new Promise((resolve, reject) => {
      waiting.push({ request, resolve, reject });
      if (!current) runInWorker(waiting.shift());
    });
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
  // The run whose outcome is shown, whether the frame that shows its table is drawn, and what
  // waits for that frame (the rest of the rows, the plot).
  let shownRun = 0;
  let tableDrawn = false;
  const afterTable = [];

  const afterFrame = (task) => requestAnimationFrame(() => setTimeout(task, 0));

  function whenTableDrawn(run, task) {
    if (run !== shownRun) return;
    if (tableDrawn) task();
    else afterTable.push(task);
  }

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
    shownRun = 0;
    afterTable.length = 0;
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

  // A run whose outcome is shown and whose plot is being drawn ends by itself, soon.
  function stopPageRun() {
    if (current && current.request.forPage && !current.drawingPlot) current.stop();
  }

  async function runPage() {
    if (!files.results || !files.calibration) return;
    stopPageRun();  // its files are no longer the page's
    const mine = ++generation;
    const results = files.results;
    const calibration = files.calibration;
    const started = Date.now();
    const pending = enqueue({
      results: results.bytes,
      calibration: calibration.bytes,
      resultsName: results.name,
      calibrationName: calibration.name,
      withCheck: true,
      forPage: true,
      // Tests make the check run out of memory on a small file: inputs larger than this.
      checkLimit: Number(window.torvelCheckLimit) || 0,
      onPlot: (plot) => whenTableDrawn(mine, () => showPlot(plot)),
    });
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
      reply = await pending;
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
    showOutcome(mine, reply, view, results);
  }

  function showOutcome(run, reply, view, results) {
    shownRun = run;
    tableDrawn = false;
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
    const emptyCells = showTable(run, rows, view.cells);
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
    afterFrame(() => {
      if (run !== shownRun) return;
      tableDrawn = true;
      for (const task of afterTable.splice(0)) task();
    });
  }

  // Rows from..to of the table as torvel wrote it; a cell without a concentration says so.
  function tableRows(rows, cells, from, to) {
    const body = document.createDocumentFragment();
    for (let index = from; index < to; ++index) {
      const tr = document.createElement('tr');
      const why = index > 0 ? cells[index - 1] : null;
      rows[index].split('\t').forEach((cell, column) => {
        const td = document.createElement(index === 0 ? 'th' : 'td');
        if (index === 0) td.scope = 'col';
        td.textContent = cell;
        const words = why && column > 0 ? why[column - 1] : '';
        if (words) {
          td.className = 'none';
          td.title = words;
          td.append(Object.assign(document.createElement('span'),
                                  { className: 'visually-hidden', textContent: ` (${words})` }));
        }
        tr.append(td);
      });
      body.append(tr);
    }
    return body;
  }

  // The table, its first rows at once and the rest after the frame that shows them. Returns
  // whether any cell holds no concentration.
  function showTable(run, rows, cells) {
    const shown = Math.min(rows.length, SHOWN_ROWS + 1);
    const first = Math.min(shown, FIRST_ROWS + 1);
    $('table').replaceChildren(tableRows(rows, cells, 0, first));
    whenTableDrawn(run, () => {
      const rest = tableRows(rows, cells, first, shown);
      if (rows.length > shown) {
        const tr = document.createElement('tr');
        const td = document.createElement('td');
        td.colSpan = 99;
        td.textContent = `… ${rows.length - shown} more rows in the downloaded table`;
        tr.append(td);
        rest.append(tr);
      }
      $('table').append(rest);
    });
    return cells.slice(0, shown - 1).some((why) => why && why.some((words) => words));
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

    $('plot-part').hidden = !reply.plotFollows;
  }

  // The plot comes from the Worker after the rest and is drawn after the frame that shows the
  // table, the full-size copy only when its dialog opens: a drawing of the plot of the largest
  // data set takes longer than its table. One that could not be made is not shown.
  function showPlot(plot) {
    $('plot-part').hidden = !plot || plot.length === 0;
    if ($('plot-part').hidden) return;
    plotUrl = URL.createObjectURL(new Blob([plot], { type: 'image/svg+xml' }));
    $('plot').src = plotUrl;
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
