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
          if (worker === running) worker = null;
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

  // torvel-check's findings from its JSON report, by grade: the error that would stop torvel,
  // the warnings, the notes, each placed in the report's own words; the status in words; and
  // whether the check finds the files swapped. The page reads nothing of the text report.
  function checkFindings(json) {
    let report = null;
    try {
      report = JSON.parse(json);
    } catch (e) {
      return { error: '', warnings: [], notes: [], statusText: '', swapped: false };
    }
    const findings = report.findings || [];
    const texts = (grade) => findings.filter((f) => f.grade === grade)
      .map((f) => `${f.place}: ${f.text}`);
    return {
      error: texts('error').join(' '),
      warnings: texts('warning'),
      notes: texts('note'),
      statusText: report.status_text || '',
      swapped: findings.some((f) => f.code === 'files-swapped'),
    };
  }

  // ---- the page -----------------------------------------------------------------------------

  const $ = (id) => document.getElementById(id);
  const files = { results: null, calibration: null };
  let outputNameChosen = false;
  let generation = 0;
  let plotUrl = null;

  function setNotes(role, notes) {
    const list = $(`${role}-notes`);
    list.replaceChildren(...notes.map((note) => {
      const item = document.createElement('li');
      item.textContent = note;
      return item;
    }));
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
    if (!outputNameChosen && files.results) {
      const base = files.results.name.replace(/\.[^.]*$/, '') || 'table';
      $('output-name').value = `${base}-table.txt`;
    }
  }

  function setStatus(kind, message) {
    const status = $('status');
    status.className = `status ${kind}`;
    status.textContent = message;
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
    setStatus('running', 'Running TORVEL and torvel-check…');
    $('stop').hidden = false;
    $('rerun').hidden = true;
    const ticker = setInterval(() => {
      setStatus('running', `Running TORVEL and torvel-check… ${Math.floor((Date.now() - started) / 1000)} s`);
    }, 1000);
    let reply = null;
    let failure = null;
    try {
      // The check decides whether the files' own names can stand in its report.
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
    if (failure) {
      setStatus(failure instanceof RunStopped ? 'stopped' : 'failed',
                `${failure.message} Nothing is shown for these files.`);
      $('outcome').hidden = true;
      return;
    }
    showOutcome(reply, results, calibration);
  }

  function showOutcome(reply, results, calibration) {
    const table = reply.table;
    const rows = table.length ? text(table).replace(/\r\n$/, '').split('\r\n') : [];
    const dataRows = Math.max(rows.length - 1, 0);
    const outcome = `${text(reply.statusText)} (exit status ${reply.status})`;
    if (reply.status === 0) {
      setStatus('done', `${outcome}: ${dataRows} row${dataRows === 1 ? '' : 's'} from ` +
                        `${results.name} and ${calibration.name}.`);
    } else if (reply.runReport.length) {
      setStatus('error', `${outcome}: ${text(reply.runReport).replace(/ {2,}/g, ' ')}. ` +
                         (table.length ? 'The table holds what was written before it.'
                                       : 'TORVEL wrote no table.'));
    } else {
      setStatus('error', `${outcome}.`);
    }

    $('console-part').hidden = reply.console.length === 0;
    $('console').textContent = text(reply.console);

    const findings = showCheck(reply);
    const note = $('table-note');
    if (reply.status === 0 && dataRows === 0) {
      note.className = 'table-note warn';
      note.textContent = findings.swapped
        ? 'The table has its header line and no rows: torvel-check finds the two files given ' +
          'the other way round. Swap puts them right.'
        : 'The table has its header line and no rows. torvel-check tells why.';
    } else {
      note.className = 'table-note';
      note.textContent = table.length ? '' : 'The output file is empty: TORVEL wrote nothing into it.';
    }
    $('save').hidden = table.length === 0;
    $('save-note').textContent = table.length ? `${formatSize(table.length)}, exactly as torvel ` +
                                                'writes it (TAB between cells, CR LF line ends)' : '';
    $('table-scroll').hidden = table.length === 0;
    showTable(rows);
    currentTable = table;
    $('outcome').hidden = false;
  }

  let currentTable = new Uint8Array(0);

  function showTable(rows) {
    const element = $('table');
    const body = [];
    rows.slice(0, SHOWN_ROWS + 1).forEach((row, index) => {
      const tr = document.createElement('tr');
      for (const cell of row.split('\t')) {
        const td = document.createElement(index === 0 ? 'th' : 'td');
        td.textContent = cell;
        tr.append(td);
      }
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
    element.replaceChildren(...body);
  }

  // Shows torvel-check's outcome; returns its findings.
  function showCheck(reply) {
    const report = text(reply.report);
    // JSON is UTF-8, as the check writes it.
    const findings = checkFindings(new TextDecoder().decode(reply.reportJson));
    let summary = `Exit status ${reply.checkStatus}: ${findings.statusText}.`;
    const count = findings.warnings.length;
    if (count > 0) summary += ` ${count} warning${count === 1 ? '' : 's'}.`;
    const notes = findings.notes.length;
    if (notes > 0) summary += ` ${notes} note${notes === 1 ? '' : 's'}.`;
    const errors = text(reply.reportErrors).trim().replace(/^torvel-check: /, '');
    if (errors) summary += ` ${errors[0].toUpperCase()}${errors.slice(1)}.`;
    const status = $('check-status');
    status.textContent = summary;
    status.className = `check-status ${reply.checkStatus === 0 ? 'clean' : 'warn'}`;

    $('findings').hidden = !findings.error && count === 0 && notes === 0;
    $('finding-error').hidden = !findings.error;
    $('finding-error').textContent = findings.error;
    $('warnings').replaceChildren(
      ...findings.warnings.map((warning) => {
        const item = document.createElement('li');
        item.textContent = warning;
        return item;
      }),
      ...findings.notes.map((note) => {
        const item = document.createElement('li');
        item.className = 'note';
        item.textContent = `Note: ${note}`;
        return item;
      }));
    $('report').textContent = report;
    $('report-part').open = false;

    if (findings.swapped) {
      $('calibration-notes').append(Object.assign(document.createElement('li'), {
        className: 'warn',
        textContent: 'torvel-check finds the two files given the other way round. Swap puts ' +
                     'them right.',
      }));
    }

    if (plotUrl) URL.revokeObjectURL(plotUrl);
    plotUrl = null;
    $('plot-part').hidden = reply.plot.length === 0;
    if (reply.plot.length) {
      plotUrl = URL.createObjectURL(new Blob([reply.plot], { type: 'image/svg+xml' }));
      $('plot').src = plotUrl;
    } else {
      $('plot').removeAttribute('src');
    }
    return findings;
  }

  function download(event) {
    event.preventDefault();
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
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      files[role] = null;
      showFiles();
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
  }

  setUp();
})();
