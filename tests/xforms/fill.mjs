// Loads Korva's field form in ODK's own form engine (@getodk/xforms-engine) under jsdom, as a phone
// would: checks the lists it offers, its constraints and its warning, fills it with the blocks of
// a job and writes each submission where ODK Collect would keep it.
//
//   node fill.mjs FORM.xml JOB.json OUTDIR
//
// JOB.json:
//   strata         [[value, label], …]                   what the stratum list offers
//   neighbourhoods {stratum: [[value, label], …]}         each stratum's neighbourhoods
//   blocks         {"stratum item": [[value, label], …]}  each neighbourhood's blocks
//   fills          [{folder, Agente, Data, Estrato, Item, Quarteirao, counts: {field: n}, verifique}]
//   refused        [{folder, …as a fill}]  filled although a constraint refuses it: the payload the
//                  engine holds back is written anyway, for the reader to refuse too
//
// Prints one "ok"/"not ok" line per check and exits 1 when any fails. Runs on Debian 12's Node 18
// and on later ones.

import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// The engine is an ES module built for browsers. Give it what a browser would: a DOM from jsdom
// (DOMParser, document and Node are what it reads globally); `__dirname`, which its bundled
// tree-sitter loader reads when it sees Node; and on Node 18 `crypto` (for the uid preload) and
// `File` (the submission file), globals only from Node 19/20. The engine parses its XPath grammar
// at import time, so all of this must be in place before the import.
async function loadEngine() {
  const { JSDOM } = await import('jsdom');
  const { window } = new JSDOM('<!DOCTYPE html><html><body></body></html>');
  for (const name of ['DOMParser', 'document', 'Node']) globalThis[name] ??= window[name];
  globalThis.__dirname ??= here;
  globalThis.crypto ??= (await import('node:crypto')).webcrypto;
  globalThis.File ??= (await import('node:buffer')).File;
  return import('@getodk/xforms-engine');
}

let failures = 0;
function check(cond, what, detail) {
  console.log(`${cond ? 'ok' : 'not ok'} - ${what}`);
  if (!cond) {
    failures += 1;
    if (detail !== undefined) console.log(`    got: ${typeof detail === 'string' ? detail : JSON.stringify(detail)}`);
  }
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

const [formPath, jobPath, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node fill.mjs FORM.xml JOB.json OUTDIR');
  process.exit(2);
}
const formXML = await readFile(formPath, 'utf8');
const job = JSON.parse(await readFile(jobPath, 'utf8'));
const { createInstance } = await loadEngine();
console.log(`# node ${process.version}`);

// A new filling of the form, its nodes found by their names (the last part of the reference).
async function open() {
  const instance = await createInstance(formXML);
  const byName = new Map();
  const walk = (node) => {
    byName.set(node.currentState.reference.split('/').pop(), node);
    for (const child of node.currentState.children ?? []) walk(child);
  };
  walk(instance.root);
  const at = (name) => {
    const node = byName.get(name);
    if (!node) throw new Error(`the form has no field ${name}`);
    return node;
  };
  return { root: instance.root, at };
}
const options = (select) => select.currentState.valueOptions.map((o) => [o.value, o.label?.asString ?? '']);
const violation = (node) => node.validationState.violation?.message?.asString ?? null;

const counts = ['ImoveisInspecionados', 'ImoveisComAegTB', 'ImoveisComAegOutros', 'ImoveisComAlbTB',
  'ImoveisComAlbOutros', 'DepositoAegA1', 'DepositoAegA2', 'DepositoAegB', 'DepositoAegC', 'DepositoAegD1',
  'DepositoAegD2', 'DepositoAegE', 'DepositoAlbTotal'];

// ---- The form as a phone shows it
{
  const { root, at } = await open();
  check(same(['Estrato', 'Item', 'Quarteirao'].map((n) => at(n).nodeType), ['select', 'select', 'select']) &&
    same(counts.map((n) => at(n).nodeType), counts.map(() => 'input')) && at('verifique').nodeType === 'note',
  'three cascading selects, thirteen count inputs and a note');
  check(same(counts.map((n) => at(n).currentState.label?.asString),
    ['Insp.', 'TB', 'Outros', 'TB', 'Outros', 'A1', 'A2', 'B', 'C', 'D1', 'D2', 'E', 'Total']),
  'count labels are the results grid\'s', counts.map((n) => at(n).currentState.label?.asString));
  check(same(['imoveis', 'aegypti', 'recipientes'].map((n) => at(n).currentState.label?.asString),
    ['Imóveis', 'Ae. aegypti', 'Recipientes']), 'group labels');

  // The cascade offers exactly the plan's lists.
  const [stratum, item, block] = ['Estrato', 'Item', 'Quarteirao'].map(at);
  check(same(options(stratum), job.strata), 'strata offered', options(stratum));
  check(same(options(item), []) && same(options(block), []), 'nothing below before a stratum is chosen');
  for (const [s] of job.strata) {
    stratum.selectValue(s);
    check(same(options(item), job.neighbourhoods[s]), `neighbourhoods of stratum ${s}`, options(item));
    for (const [n] of job.neighbourhoods[s]) {
      item.selectValue(n);
      check(same(options(block), job.blocks[`${s} ${n}`]), `blocks of stratum ${s}, item ${n}`, options(block));
    }
  }
  // Another stratum drops the neighbourhood and the block chosen under the first, when it has no
  // neighbourhood of that item.
  const [first, second] = job.strata.map(([s]) => s);
  const gone = job.neighbourhoods[first].find(([n]) => !job.neighbourhoods[second].some(([m]) => m === n))[0];
  stratum.selectValue(first);
  item.selectValue(gone);
  block.selectValue(job.blocks[`${first} ${gone}`][0][0]);
  stratum.selectValue(second);
  check(same(item.currentState.value, []) && same(block.currentState.value, []),
    'changing the stratum clears the neighbourhood and the block',
    [item.currentState.value, block.currentState.value]);

  // Nothing typed: the form cannot be sent.
  const empty = await root.prepareInstancePayload();
  check(empty.status === 'pending', 'an empty form is not ready to send', empty.status);
}

// ---- Constraints and the warning
{
  const { root, at } = await open();
  const plain = 'Digite um número inteiro, 0 ou mais.';
  const species = (name) => `Imóveis com ${name}: TB + Outros deve ficar entre 0 e Insp. (os imóveis inspecionados).`;
  for (const name of counts) {
    at(name).setValue(-1);
    const expected = /ImoveisComAeg(TB|Outros)/.test(name) ? species('Ae. aegypti')
      : /ImoveisComAlb(TB|Outros)/.test(name) ? species('Ae. albopictus') : plain;
    check(violation(at(name)) === expected, `${name} refuses a negative count`, violation(at(name)));
    at(name).setValue(0);
    check(violation(at(name)) === null, `${name} takes 0`, violation(at(name)));
  }
  // A count is a 32-bit int: the engine takes no more.
  let tooBig = null;
  try {
    at('DepositoAegB').setValue(2147483648);
  } catch (error) {
    tooBig = error;
  }
  check(tooBig !== null && String(at('DepositoAegB').currentState.value) === '0',
    'a count beyond 32 bits is not taken', String(at('DepositoAegB').currentState.value));
  at('DepositoAegB').setValue(2147483647);
  check(violation(at('DepositoAegB')) === null, 'the largest 32-bit count is taken', violation(at('DepositoAegB')));
  at('DepositoAegB').setValue(0);

  at('ImoveisInspecionados').setValue(10);
  for (const [tb, outros, name] of [['ImoveisComAegTB', 'ImoveisComAegOutros', 'Ae. aegypti'],
    ['ImoveisComAlbTB', 'ImoveisComAlbOutros', 'Ae. albopictus']]) {
    at(tb).setValue(6);
    at(outros).setValue(5);
    check(violation(at(tb)) === species(name) && violation(at(outros)) === species(name),
      `${name}: TB + Outros above Insp. is refused on both`, [violation(at(tb)), violation(at(outros))]);
    at(outros).setValue(4);
    check(violation(at(tb)) === null && violation(at(outros)) === null,
      `${name}: TB + Outros equal to Insp. is taken`, [violation(at(tb)), violation(at(outros))]);
    at('ImoveisInspecionados').setValue(9);
    check(violation(at(tb)) === species(name), `${name}: lowering Insp. below TB + Outros is refused`);
    at('ImoveisInspecionados').setValue(10);
    at(tb).setValue(0);
    at(outros).setValue(0);
  }

  // The warning: fewer Ae. aegypti containers than buildings with Ae. aegypti; never a refusal.
  const note = at('verifique');
  at('ImoveisComAegTB').setValue(3);
  at('ImoveisComAegOutros').setValue(2);
  for (const [i, n] of ['DepositoAegA1', 'DepositoAegA2', 'DepositoAegB', 'DepositoAegC', 'DepositoAegD1',
    'DepositoAegD2', 'DepositoAegE'].entries()) at(n).setValue(i < 4 ? 1 : 0);
  check(note.currentState.relevant === true &&
    note.currentState.label?.asString ===
      'Verifique ! Há menos recipientes com Ae. aegypti (4) que imóveis com Ae. aegypti (5).',
  'the warning shows with the counts', note.currentState.label?.asString);
  // (Agent, date and block are still empty here, and required.)
  const refused = root.validationState.violations.map((v) => v.reference.split('/').pop())
    .filter((name) => counts.includes(name) || name === 'verifique');
  check(refused.length === 0, 'the warning refuses nothing', refused);
  at('DepositoAegE').setValue(1);
  check(note.currentState.relevant === false, 'as many containers as buildings: no warning');
}

// ---- The blocks of the job, sent as a phone would
async function fill(f) {
  const { root, at } = await open();
  at('Agente').setValue(f.Agente);
  at('Data').setValue(f.Data);
  at('Estrato').selectValue(f.Estrato);
  at('Item').selectValue(f.Item);
  at('Quarteirao').selectValue(f.Quarteirao);
  for (const [name, value] of Object.entries(f.counts)) at(name).setValue(value);
  return { root, at };
}
async function write(folder, payload) {
  const xml = await payload.data[0].get('xml_submission_file').text();
  await mkdir(join(outDir, folder), { recursive: true });
  await writeFile(join(outDir, folder, `${folder}.xml`), xml);
  return xml;
}

for (const f of job.fills) {
  const { root, at } = await fill(f);
  check(same(at('Quarteirao').currentState.value, [f.Quarteirao]), `${f.folder}: block chosen`,
    at('Quarteirao').currentState.value);
  check(at('verifique').currentState.relevant === f.verifique, `${f.folder}: warning ${f.verifique ? 'shown' : 'hidden'}`);
  const payload = await root.prepareInstancePayload();
  check(payload.status === 'ready', `${f.folder}: ready to send`,
    root.validationState.violations.map((v) => `${v.reference}: ${v.violation?.message?.asString}`));
  const xml = await write(f.folder, payload);
  check(/<orx:instanceID>uuid:[0-9a-f-]{36}<\/orx:instanceID>/.test(xml), `${f.folder}: has its instanceID`, xml);
}
for (const f of job.refused ?? []) {
  const { root } = await fill(f);
  const payload = await root.prepareInstancePayload();
  check(payload.status === 'pending' && root.validationState.violations.length > 0,
    `${f.folder}: held back by the form`, payload.status);
  await write(f.folder, payload);
}

console.log(failures === 0 ? '# all checks passed' : `# ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
