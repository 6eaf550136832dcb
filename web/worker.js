// The page's Worker: runs TORVEL's WebAssembly module off the page's thread, one run a message.
// It follows the module's script (createTorvelModule) in the same Worker source. A run with the
// check is answered twice: everything but the drift plot, then the plot, which takes longest.
'use strict';

// The parts of a run, in the order of the C++ side's Part.
const PART_NAMES = ['console', 'table', 'report', 'plot', 'view'];
const OUT_OF_MEMORY = -2;

// The page names a BroadcastChannel of its own as the Worker's name. Its messages reach the page
// at once, where the browser holds a Worker's message back until the frame after a click; the
// Worker answers there when the page has heard it (it says hello first), else as a Worker does.
const channel = self.name && typeof BroadcastChannel === 'function'
  ? new BroadcastChannel(self.name) : null;
if (channel) channel.postMessage({ hello: true });

// A small data set of two channels and both record types, run with the check once the module is
// ready: the browser compiles a function of the module at its first call, and this way the page's
// first run finds most of them compiled.
function warmUpRequest() {
  const encoder = new TextEncoder();
  const records = [];
  for (let i = 0; i < 6; ++i) {
    const channel = 1 + (i % 2);
    records.push(`1,${i},${channel},0,0.0,0.0,0.0,${1000 + i}.5,0.0,${i < 2 ? 1 : 2},` +
                 `${86000 + i * 120},356,0,0,25.0,1013.0\r\n`);
  }
  return {
    results: encoder.encode(`CO2;CH4\r\nwarm-up\r\n${records.join('')}`),
    calibration: encoder.encode('CO2 400.5\r\nCH4 1900.25\r\n'),
    resultsName: 'results.dat',
    calibrationName: 'calconc.dat',
    withCheck: true,
  };
}

function copyIn(module, bytes) {
  const pointer = module._malloc(Math.max(bytes.length, 1));
  if (pointer === 0) return 0;
  module.HEAPU8.set(bytes, pointer);
  return pointer;
}

function part(module, index) {
  const at = module._torvelWebPart(index);
  // slice, not subarray: the bytes must outlive the module's memory, which may grow.
  return module.HEAPU8.slice(at, at + module._torvelWebPartSize(index));
}

// The run without its plot; the check stays in the module for drawPlot.
function run(module, request) {
  const encoder = new TextEncoder();
  const inputs = [
    request.results,
    request.calibration,
    encoder.encode(request.resultsName + '\0'),
    encoder.encode(request.calibrationName + '\0'),
  ];
  const pointers = [];
  try {
    for (const bytes of inputs) {
      const pointer = copyIn(module, bytes);
      if (pointer === 0) return { status: OUT_OF_MEMORY };
      pointers.push(pointer);
    }
    module._torvelWebLimitCheck(request.checkLimit || 0);
    const status = module._torvelWebRun(pointers[0], inputs[0].length, pointers[1],
                                        inputs[1].length, pointers[2], pointers[3],
                                        request.withCheck ? 1 : 0);
    const reply = { status, plotFollows: module._torvelWebPlotFollows() === 1 };
    PART_NAMES.forEach((name, index) => {
      if (name !== 'plot') reply[name] = part(module, index);
    });
    return reply;
  } finally {
    for (const pointer of pointers) module._free(pointer);
  }
}

// Compiled and warmed up as soon as the Worker starts, which the page does when it opens. A
// module that failed to start fails each run that awaits it; none is left unhandled here.
// The plot of the run just made, and the module cleared for the next.
function drawPlot(module) {
  try {
    const status = module._torvelWebPlot();
    return { plotStatus: status, plot: part(module, PART_NAMES.indexOf('plot')) };
  } finally {
    module._torvelWebClear();
  }
}

const modulePromise = createTorvelModule().then((module) => {
  try {
    run(module, warmUpRequest());
    drawPlot(module);
  } catch (error) {
    // The page's own runs report what fails.
  }
  return module;
});
modulePromise.catch(() => {});

self.onmessage = async (event) => {
  const request = event.data;
  const send = (message) => {
    message.id = request.id;
    if (request.overChannel && channel) {
      channel.postMessage(message);
    } else {
      const parts = PART_NAMES.filter((name) => message[name]);
      self.postMessage(message, parts.map((name) => message[name].buffer));
    }
  };
  let module = null;
  try {
    module = await modulePromise;
    const reply = run(module, request);
    send(reply);
    if (reply.plotFollows) send(drawPlot(module));
  } catch (error) {
    send({ failure: String((error && error.message) || error) });
  } finally {
    if (module) module._torvelWebClear();
  }
};
