// Generated data sets for comparing the page with the native torvel: seeded, so every run makes
// the same ones. Most are valid runs of one to six channels in many number forms; the rest are
// faulty in the ways the files go wrong (cut short, shifted fields, bad numbers, arithmetic
// faults, limits of the tables, stray bytes), plus a share of random mutations.

// mulberry32: small, fast and the same everywhere.
export function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const CRLF = '\r\n';
const NAMES = ['CO2', 'CH4', 'N2O', 'H2O', 'CO', 'O2', 'co2 dry', 'n2o#1', 'Ar', 'SF6',
               'channel with a long name'];

function maker(seed) {
  const next = random(seed);
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));
  const pick = (list) => list[int(0, list.length - 1)];
  const chance = (p) => next() < p;
  return { next, int, pick, chance };
}

// A decimal text of value in one of the forms a field may take.
function numberText(r, value, digits) {
  const plain = value.toFixed(digits);
  switch (r.int(0, 11)) {
    case 0: return value.toExponential(r.int(1, 8)).toUpperCase();      // 4.2E+2
    case 1: return value.toExponential(r.int(1, 8)).replace('e', 'D');  // D exponent
    case 2: return value >= 0 ? `+${plain}` : plain;
    case 3: return `${plain}!`;                                          // type letter, no effect
    case 4: return `${plain}#`;
    case 5: return plain.replace(/^0\./, '.');                           // .5
    case 6: return `${value.toPrecision(18)}`;                           // long significand
    case 7: return `${Math.round(value * 1e6)}E-6`;                      // scaled by the exponent
    case 8: return `${Math.round(value * 1e6)}000000000000E-18`;         // beyond 2^53
    default: return plain;
  }
}

// A whole number in the forms an integer field may take.
function integerText(r, value) {
  switch (r.int(0, 9)) {
    case 0: return value >= 0 && value < 65536 ? `&H${value.toString(16).toUpperCase()}` : `${value}`;
    case 1: return value >= 0 ? `&O${value.toString(8)}` : `${value}`;
    case 2: return value >= -32768 && value <= 32767 ? `${value}%` : `${value}`;
    case 3: return `${value}&`;
    case 4: return `${value}.0`;
    case 5: return `${value}E0`;
    default: return `${value}`;
  }
}

// A valid data set: its channels, records (references and samples of each channel in cycles)
// and calibration entries; the text of both files is made by render().
function validModel(r) {
  const channels = r.int(1, 6);
  const names = [];
  for (let i = 0; i < channels; ++i) {
    let name = r.pick(NAMES);
    if (r.chance(0.3)) name = name.toLowerCase();
    names.push(name);
  }
  const cycles = r.int(3, r.chance(0.1) ? 200 : 40);
  const period = r.int(60, 400);
  let seconds = r.int(0, 86399);
  let day = r.int(-5, 400);
  const records = [];
  const referenceEvery = r.int(2, 7);
  for (let cycle = 1; cycle <= cycles; ++cycle) {
    for (let channel = 1; channel <= channels; ++channel) {
      const reference = (cycle + channel) % referenceEvery === 0;
      const base = [400, 1.9, 0.33, 12000, 0.2, 209000][channel - 1];
      records.push({
        run: r.int(1, 99), cycle, channel, port: reference ? 1 : 3,
        signal: base * (0.9 + 0.2 * r.next()) * (reference ? 1 : 1 + 0.05 * (r.next() - 0.5)),
        type: reference ? 1 : (r.chance(0.02) ? r.pick([0, 3, -1]) : 2),
        seconds, day,
        tempC: 20 + 5 * r.next(), pressure: 990 + 30 * r.next(),
      });
      seconds += Math.floor(period / channels);
      if (seconds >= 86400) { seconds -= 86400; day += 1; }
    }
  }
  const calibration = names.map((name, i) => ({
    name: r.chance(0.2) ? name.toUpperCase() : name,
    value: [400.12, 1.9021, 0.3301, 12000, 0.2, 209460][i] * (0.99 + 0.02 * r.next()),
  }));
  return { names, records, calibration };
}

function renderResults(r, model) {
  const separator = () => r.pick([',', ',', ',', ', ', ' ', ' ,', '  ']);
  let text = model.names.map((name, i) => (i > 0 && r.chance(0.2) ? ` ${name}` : name)).join(';') + CRLF;
  text += 'run,cycle,channel,port,offset,span,raw,signal,stdev,type,seconds,day,flags,status,tempC,pressure' + CRLF;
  for (const record of model.records) {
    const fields = [
      integerText(r, record.run), integerText(r, record.cycle), integerText(r, record.channel),
      integerText(r, record.port), numberText(r, 0, 1), numberText(r, 1, 1),
      numberText(r, record.signal / 150, 4), numberText(r, record.signal, r.int(2, 6)),
      numberText(r, 0.02 * r.next(), 3), integerText(r, record.type),
      integerText(r, record.seconds), integerText(r, record.day), '0', '0',
      numberText(r, record.tempC, 2), numberText(r, record.pressure, 1),
    ];
    let line = fields[0];
    for (let i = 1; i < fields.length; ++i) {
      // Now and then a record runs over two lines.
      line += r.chance(0.01) ? CRLF : separator();
      line += fields[i];
    }
    text += line + CRLF;
  }
  return text;
}

function renderCalibration(r, model) {
  let text = '';
  for (const entry of model.calibration) {
    const value = numberText(r, entry.value, r.int(1, 6)).replace(/[!#]$/, '');
    const gap = r.pick([' ', '  ', '\t ', '   ']);
    const comment = r.chance(0.2) ? `   # cylinder ${r.int(1, 9999)}` : '';
    text += `${entry.name.split(' ')[0]}${gap}${value}${comment}${CRLF}`;
  }
  if (r.chance(0.2)) text += `# checked ${r.int(1, 28)}.${r.int(1, 12)}.${r.int(2000, 2030)}${CRLF}`;
  if (r.chance(0.1)) text += `XE${r.int(1, 9)} 1.5${CRLF}`;  // names no channel
  return text;
}

const bytes = (text) => Buffer.from(text, 'latin1');

// Faults, each applied to the texts of a valid data set.
const FAULTS = {
  cutShort: (r, s) => ({ ...s, results: s.results.slice(0, r.int(0, s.results.length - 1)) }),
  emptyLineAmongRecords: (r, s) => {
    const lines = s.results.split(CRLF);
    lines.splice(r.int(3, Math.max(3, lines.length - 2)), 0, '');
    return { ...s, results: lines.join(CRLF) };
  },
  textInField: (r, s) => ({ ...s, results: replaceField(r, s.results, r.pick(['abc', '"12"', '-', 'E5', '1.5.2'])) }),
  int16Overflow: (r, s) => ({ ...s, results: replaceField(r, s.results, '40000', [0, 1, 2, 3, 9, 11]) }),
  typeMismatch: (r, s) => ({ ...s, results: replaceField(r, s.results, r.pick(['1.5%', '40000%', '2.5&']), [0, 2]) }),
  singleOverflow: (r, s) => ({ ...s, results: replaceField(r, s.results, r.pick(['3.5E38', '1E400', '-4E38']), [7, 14, 15]) }),
  tinyValues: (r, s) => ({ ...s, results: replaceField(r, s.results, r.pick(['1E-50', '4.9E-324', '1.23456789012345678E-310', '2E-400']), [7, 14, 15]) }),
  zeroPressure: (r, s) => ({ ...s, results: replaceField(r, s.results, r.pick(['0', '0.0', '-0']), [15]) }),
  zeroSignal: (r, s) => ({ ...s, results: replaceField(r, s.results, '0', [7]) }),
  channelOutOfRange: (r, s) => ({ ...s, results: replaceField(r, s.results, r.pick(['0', '7', '-1', '12']), [2]) }),
  tooManyRecords: (r) => {
    const model = validModel(r);
    model.names = ['CO2'];
    model.records = [];
    for (let i = 0; i < r.int(201, 203); ++i) {
      model.records.push({ run: 1, cycle: i, channel: 1, port: 1, signal: 400 + r.next(), type: i % 10 === 0 ? 1 : 2,
                           seconds: 1000 + 60 * i, day: 10, tempC: 22, pressure: 1000 });
    }
    model.calibration = [{ name: 'CO2', value: 400 }];
    return { results: renderResults(r, model), calibration: renderCalibration(r, model) };
  },
  sevenChannels: (r, s) => ({ ...s, results: s.results.replace(/^[^\r]*/, 'A;B;C;D;E;F;G') }),
  headerOnly: (r, s) => ({ ...s, results: s.results.split(CRLF).slice(0, 2).join(CRLF) + (r.chance(0.5) ? CRLF : '') }),
  ctrlZ: (r, s) => {
    const at = r.int(0, s.results.length);
    return { ...s, results: s.results.slice(0, at) + '\x1a' + s.results.slice(at) };
  },
  nulBytes: (r, s) => {
    let text = s.results;
    for (let i = 0; i < r.int(1, 20); ++i) {
      const at = r.int(0, text.length);
      text = text.slice(0, at) + '\0' + text.slice(at);
    }
    return { ...s, results: text };
  },
  tabInRecord: (r, s) => ({ ...s, results: s.results.replace(/,(?=[^,\r\n]*\r\n)/, '\t') }),
  lfOnly: (r, s) => (r.chance(0.5) ? { ...s, calibration: s.calibration.replaceAll(CRLF, '\n') }
                                   : { ...s, results: s.results.replaceAll(CRLF, '\n') }),
  crOnly: (r, s) => ({ ...s, results: s.results.replaceAll(CRLF, '\r') }),
  trailingBlanks: (r, s) => ({ ...s, calibration: `${s.calibration}   ` }),
  trailingEmptyLine: (r, s) => ({ ...s, results: `${s.results}${CRLF}` }),
  calibrationCommaOrTab: (r, s) => ({ ...s, calibration: s.calibration.replace(/^(\S+)\s+/gm, r.chance(0.5) ? '$1,' : '$1\t') }),
  calibrationOneWord: (r, s) => ({ ...s, calibration: `CO2${CRLF}${s.calibration}` }),
  calibrationOverflow: (r, s) => ({ ...s, calibration: `${s.calibration}CO2 ${r.pick(['1E40', '1E400', '3.5E38'])}${CRLF}` }),
  calibrationQuoted: (r, s) => ({ ...s, calibration: s.calibration.replace(/^([^\r]*)/, '"$1"') }),
  emptyCalibration: (r, s) => ({ ...s, calibration: '' }),
  emptyResults: (r, s) => ({ ...s, results: '' }),
  swapped: (r, s) => ({ results: s.calibration, calibration: s.results }),
  randomBytes: (r) => {
    const length = r.int(0, 3000);
    let text = '';
    for (let i = 0; i < length; ++i) text += String.fromCharCode(r.int(0, 255));
    return { results: text, calibration: r.chance(0.5) ? 'CO2 400' + CRLF : text.slice(0, 100) };
  },
  mutated: (r, s) => {
    // A few bytes changed to ones that mean something to the readers.
    const alphabet = ',;# \t\r\n\x1a\0"&%!+-.eEdD0123456789aZ';
    let text = s.results;
    for (let i = 0; i < r.int(1, 6); ++i) {
      const at = r.int(0, Math.max(0, text.length - 1));
      text = text.slice(0, at) + alphabet[r.int(0, alphabet.length - 1)] + text.slice(at + 1);
    }
    return { ...s, results: text };
  },
};

// Replaces one field of one record (field index 0 to 15, from `among` when given).
function replaceField(r, results, value, among) {
  const lines = results.split(CRLF);
  if (lines.length < 4) return results;
  const index = r.int(2, lines.length - 2);
  const fields = lines[index].split(/ *, *| +/);
  if (fields.length < 16) return results;
  const field = among ? r.pick(among) : r.int(0, 15);
  fields[field] = value;
  lines[index] = fields.join(',');
  return lines.join(CRLF);
}

// count data sets from seed: about two thirds valid, the rest with faults.
export function dataSets(seed, count) {
  const sets = [];
  const faults = Object.keys(FAULTS);
  for (let i = 0; i < count; ++i) {
    const r = maker(seed + i * 7919);
    const model = validModel(r);
    let texts = { results: renderResults(r, model), calibration: renderCalibration(r, model) };
    let name = 'valid';
    if (i % 3 === 2 || r.chance(0.1)) {
      const fault = faults[(i * 5 + r.int(0, faults.length - 1)) % faults.length];
      texts = FAULTS[fault](r, texts);
      name = fault;
    }
    sets.push({
      name: `${name} (seed ${seed}, set ${i})`,
      results: bytes(texts.results),
      calibration: bytes(texts.calibration),
    });
  }
  return sets;
}
