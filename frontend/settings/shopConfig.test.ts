import { beforeEach, describe, expect, it } from 'vitest';
import { db } from '../database/db';
import {
  defaultBackgroundColor,
  effectiveBackgroundColor,
  isValidColorCode,
  readShopConfig,
  writeShopConfig,
} from './shopConfig';
import { type ShopConfig } from '../database/records';
import { storedConfigOrder } from './testing/smallShop';

const config = (overrides: Partial<ShopConfig> = {}): ShopConfig => ({
  shopName: 'Boutique',
  shopAddress: 'Antsirabe',
  shopPhone: '034',
  shopNIF: '',
  shopSTAT: '',
  currency: 'Ar',
  logo: '',
  appBackgroundColor: '#40e0d0',
  ...overrides,
});

describe('colour codes', () => {
  it.each<[unknown, boolean]>([
    ['#40e0d0', true],
    ['#ABCDEF', true],
    ['#aBc123', true],
    ['#40', false],
    ['40e0d0', false],
    ['#40e0d0 ', false],
    ['#40e0dg', false],
    ['#40e0d0\n', false],
    [undefined, false],
  ])('%o valid: %s', (code, valid) => {
    expect(isValidColorCode(code)).toBe(valid);
  });

  it.each([
    [undefined, '#ABCDEF', '#ABCDEF'],
    [undefined, '#abc', '#40e0d0'],
    [undefined, 'red', '#40e0d0'],
    [undefined, '40e0d0', '#40e0d0'],
    [undefined, '#40e0d0ff', '#40e0d0'],
    [undefined, undefined, '#40e0d0'],
    ['#112233', '#ABCDEF', '#112233'],
  ])('preview %s, stored %s → %s', (preview, stored, expected) => {
    const record = stored === undefined ? undefined : config({ appBackgroundColor: stored });
    expect(effectiveBackgroundColor(preview, record)).toBe(expected);
  });

  it('takes the preview, else the stored code, else the default', () => {
    expect(effectiveBackgroundColor('#123456', config({ appBackgroundColor: '#ABCDEF' }))).toBe(
      '#123456',
    );
    expect(effectiveBackgroundColor('#12', config({ appBackgroundColor: '#ABCDEF' }))).toBe(
      '#ABCDEF',
    );
    expect(effectiveBackgroundColor(null, config({ appBackgroundColor: '#40' }))).toBe(
      defaultBackgroundColor,
    );
    expect(effectiveBackgroundColor(null, undefined)).toBe('#40e0d0');
  });
});

describe('the configuration record', () => {
  beforeEach(() => db.config.clear());

  it('is none in an empty store; the first write adds it and later writes replace it', async () => {
    expect(await readShopConfig()).toBeUndefined();
    const id = await writeShopConfig(config());
    await writeShopConfig(config({ shopName: 'Nouveau', id: 999 }));
    expect(await db.config.count()).toBe(1);
    expect(await readShopConfig()).toEqual(config({ shopName: 'Nouveau', id }));
  });

  it('stores the fields in one order, the key last, whatever order they were given in', async () => {
    const fields = Object.entries({ ...config({ tvaPercentage: 20 }), id: 5 });
    const given = Object.fromEntries(fields.reverse()) as unknown as ShopConfig;
    const id = await writeShopConfig(given);
    await writeShopConfig({ id: 1, ...config({ tvaPercentage: 12.5 }) });
    expect(Object.keys((await db.config.get(id))!)).toEqual(storedConfigOrder);
  });

  it('reads and replaces only the record with the lowest id when a restore left several', async () => {
    await db.config.bulkPut([
      config({ id: 7, shopName: 'sept' }),
      config({ id: 3, shopName: 'trois' }),
    ]);
    expect((await readShopConfig())?.shopName).toBe('trois');
    await writeShopConfig(config({ shopName: 'modifié' }));
    expect(await db.config.toArray()).toEqual([
      config({ id: 3, shopName: 'modifié' }),
      config({ id: 7, shopName: 'sept' }),
    ]);
  });
});
