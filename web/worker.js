// The page's Worker: runs TORVEL's WebAssembly module off the page's thread, one run a message.
// It follows the module's script (createTorvelModule) in the same Worker source.
'use strict';

// The parts of a run, in the order of the C++ side's Part.
const PART_NAMES = ['console', 'table', 'report', 'plot', 'view'];
const OUT_OF_MEMORY = -2;

let modulePromise = null;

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

self.onmessage = async (event) => {
  const request = event.data;
  try {
    if (!modulePromise) modulePromise = createTorvelModule();
    const reply = run(await modulePromise, request);
    reply.id = request.id;
    const transfer = PART_NAMES.filter((name) => reply[name]).map((name) => reply[name].buffer);
    self.postMessage(reply, transfer);
  } catch (error) {
    self.postMessage({ id: request.id, failure: String((error && error.message) || error) });
  }
};
