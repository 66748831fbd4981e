import { expect, test } from 'vitest';
import { gridIds } from './saleCatalogue';

test('the grid keeps the name order, leaves out products without stock and searches names in any case', () => {
  const catalogue = { ids: [3, 1, 2, 4], outOfStock: new Set([2]) };
  const names = new Map([
    [3, 'Huile Tiko'],
    [1, 'Riz blanc'],
    [2, 'Riz rouge'],
    [4, 'Savon'],
  ]);
  expect(gridIds(catalogue, names, '')).toEqual([3, 1, 4]);
  expect(gridIds(catalogue, names, 'RIZ')).toEqual([1]);
  expect(gridIds(catalogue, names, 'o')).toEqual([3, 4]);
  // Names still loading: a search shows nothing yet rather than everything.
  expect(gridIds(catalogue, undefined, 'riz')).toEqual([]);
  expect(gridIds(undefined, names, '')).toEqual([]);
});
