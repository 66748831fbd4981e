import { expect, test } from 'vitest';
import { mergeClassNames } from './mergeClassNames';

test.each([
  [['px-2 text-slate-500', 'text-white bg-blue-600'], 'px-2 text-white bg-blue-600'],
  [['bg-red-500', ['bg-blue-500', 'p-1']], 'bg-blue-500 p-1'],
  [['a', false, null, undefined, '', { b: true, c: false }], 'a b'],
])('mergeClassNames(%j) = %s', (args, expected) => {
  expect(mergeClassNames(...args)).toBe(expected);
});
