// Adds up the results of every tier into one closing line.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
let passed = 0;
let failed = 0;
let skipped = 0;

const junit = readFileSync(join(dir, 'ctest.xml'), 'utf8');
const suite = junit.match(/<testsuite\b[^>]*>/)?.[0] ?? '';
const attr = (name) => Number(suite.match(new RegExp(`\\b${name}="(\\d+)"`))?.[1] ?? 0);
failed += attr('failures');
skipped += attr('skipped') + attr('disabled');
passed += attr('tests') - attr('failures') - attr('skipped') - attr('disabled');

for (const file of ['frontend.json', 'e2e.json']) {
  const report = JSON.parse(readFileSync(join(dir, file), 'utf8'));
  passed += report.numPassedTests;
  failed += report.numFailedTests;
  skipped += report.numPendingTests + report.numTodoTests;
}

console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
