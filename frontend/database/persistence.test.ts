import { afterEach, describe, expect, it, vi } from 'vitest';

describe('requestPersistentStorage', () => {
  afterEach(() => {
    delete (window as { __VELKARO_INTERNALS__?: unknown }).__VELKARO_INTERNALS__;
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  async function setUp(inShell: boolean) {
    const persist = vi.fn(() => Promise.resolve(true));
    vi.stubGlobal('navigator', { ...navigator, storage: { persist } });
    if (inShell) Object.assign(window, { __VELKARO_INTERNALS__: {} });
    const { requestPersistentStorage } = await import('./persistence');
    return { persist, requestPersistentStorage };
  }

  it('asks a plain browser once per page load', async () => {
    const { persist, requestPersistentStorage } = await setUp(false);
    expect(await requestPersistentStorage()).toBe(true);
    await requestPersistentStorage();
    expect(persist).toHaveBeenCalledTimes(1);
  });

  it('does not ask inside the desktop shell', async () => {
    const { persist, requestPersistentStorage } = await setUp(true);
    expect(await requestPersistentStorage()).toBe(false);
    expect(persist).not.toHaveBeenCalled();
  });
});
