// The page's Worker: runs TORVEL's WebAssembly module off the page's thread, one run a message.
// It follows the module's script (createTorvelModule) in the same Worker source.
'use strict';

// The parts of a run, in the order of the C++ side's Part.
const PART_NAMES = ['console', 'table', 'report', 'plot', 'view'];
const OUT_OF_MEMORY = -2;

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
    const status = module._torvelWebRun(pointers[0], inputs[0].length, pointers[1],
                                        inputs[1].length, pointers[2], pointers[3],
                                        request.withCheck ? 1 : 0);
    const reply = { status };
    PART_NAMES.forEach((name, part) => {
      const at = module._torvelWebPart(part);
      // slice, not subarray: the bytes must outlive the module's memory, which may grow.
      reply[name] = module.HEAPU8.slice(at, at + module._torvelWebPartSize(part));
    });
    module._torvelWebClear();
    return reply;
  } finally {
    for (const pointer of pointers) module._free(pointer);
  }
}

// Compiled and warmed up as soon as the Worker starts, which the page does when it opens. A
// module that failed to start fails each run that awaits it; none is left unhandled here.
const modulePromise = createTorvelModule().then((module) => {
  try {
    run(module, warmUpRequest());
  } catch (error) {
    // The page's own runs report what fails.
  }
  return module;
});
modulePromise.catch(() => {});

self.onmessage = async (event) => {
  const request = event.data;
  try {
    const reply = run(await modulePromise, request);
    reply.id = request.id;
    const transfer = PART_NAMES.filter((name) => reply[name]).map((name) => reply[name].buffer);
    self.postMessage(reply, transfer);
  } catch (error) {
    self.postMessage({ id: request.id, failure: String((error && error.message) || error) });
  }
};
