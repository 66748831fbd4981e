import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const shell = vi.hoisted(() => ({
  save: vi.fn<(options: unknown) => Promise<string | null>>(),
  writeFile: vi.fn<(path: string, data: Uint8Array) => Promise<void>>(),
}));
vi.mock('../shell/dialog', () => ({ save: shell.save }));
vi.mock('../shell/fs', () => ({ writeFile: shell.writeFile }));

import { pdfFileName, savePdf } from './savePdf';

const bytes = new Uint8Array([37, 80, 68, 70]);
const doc = { output: () => bytes.buffer.slice(0) as ArrayBuffer };
const global = globalThis as Record<string, unknown>;

let downloads: string[];
beforeEach(() => {
  downloads = [];
  URL.createObjectURL = vi.fn(() => 'blob:pdf');
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    downloads.push(this.download);
  });
});
afterEach(() => {
  delete global.__VELKARO_INTERNALS__;
  delete global.__VELKARO__;
  shell.save.mockReset();
  shell.writeFile.mockReset();
});

describe('file names', () => {
  it.each([
    ['stocks-bas.pdf', 'stocks-bas.pdf'],
    ['stocks-bas', 'stocks-bas.pdf'],
    ['RAPPORT.PDF', 'RAPPORT.PDF.pdf'],
  ])('%s is saved as %s', (name, fileName) => {
    expect(pdfFileName(name)).toBe(fileName);
  });
});

describe('saving', () => {
  it('downloads outside the shell', async () => {
    await savePdf(doc, 'facture');
    expect(downloads).toEqual(['facture.pdf']);
    expect(shell.save).not.toHaveBeenCalled();
  });

  it('writes the bytes at the path chosen in the shell dialog', async () => {
    global.__VELKARO_INTERNALS__ = {};
    shell.save.mockResolvedValue('/home/gerant/facture.pdf');
    await savePdf(doc, 'facture');
    expect(shell.save).toHaveBeenCalledWith({
      defaultPath: 'facture.pdf',
      filters: [{ name: 'Document PDF', extensions: ['pdf'] }],
    });
    expect(shell.writeFile).toHaveBeenCalledWith('/home/gerant/facture.pdf', bytes);
    expect(downloads).toEqual([]);
  });

  it('takes the shell global script object alone as the shell too', async () => {
    global.__VELKARO__ = {};
    shell.save.mockResolvedValue('/home/gerant/facture.pdf');
    await savePdf(doc, 'facture');
    expect(shell.writeFile).toHaveBeenCalledWith('/home/gerant/facture.pdf', bytes);
    expect(downloads).toEqual([]);
  });

  it('a cancelled dialog writes nothing and downloads nothing', async () => {
    global.__VELKARO_INTERNALS__ = {};
    shell.save.mockResolvedValue(null);
    await savePdf(doc, 'facture.pdf');
    expect(shell.writeFile).not.toHaveBeenCalled();
    expect(downloads).toEqual([]);
  });

  it('a second document asked for while the dialog is open opens no second dialog', async () => {
    global.__VELKARO_INTERNALS__ = {};
    let choose: (path: string | null) => void = () => {};
    shell.save.mockImplementation(() => new Promise((done) => (choose = done)));
    const first = savePdf(doc, 'facture');
    const second = savePdf(doc, 'facture');
    await second;
    await vi.waitFor(() => expect(shell.save).toHaveBeenCalledTimes(1));
    choose('/home/gerant/facture.pdf');
    await first;
    expect(shell.writeFile).toHaveBeenCalledTimes(1);
    expect(downloads).toEqual([]);

    // Once that dialog has closed, the next document gets its own.
    shell.save.mockResolvedValue(null);
    await savePdf(doc, 'ticket');
    expect(shell.save).toHaveBeenCalledTimes(2);
  });

  it('a refused write ends in a download under the same name, with one console line', async () => {
    global.__VELKARO_INTERNALS__ = {};
    shell.save.mockResolvedValue('/etc/facture.pdf');
    shell.writeFile.mockRejectedValue('forbidden path');
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    await savePdf(doc, 'facture.pdf');
    expect(downloads).toEqual(['facture.pdf']);
    expect(consoleError).toHaveBeenCalledTimes(1);
    expect(consoleError.mock.calls[0]).toContain('forbidden path');
  });
});
