import { beforeEach, describe, expect, it, vi } from 'vitest';
import { backupOfTables, backupTextPieces, piecesText, type BuiltBackup } from './backupFile';
import { BackupSource } from './backupReader';
import type { RestoreProgress } from './backupProgress';
import {
  openBackupFile,
  readChosenFile,
  sanitizeFileName,
  saveBackupFile,
} from './backupTransport';

const shell = vi.hoisted(() => ({
  save: vi.fn(),
  open: vi.fn(),
  fsCreate: vi.fn(),
  fsWrite: vi.fn(),
  fsOpen: vi.fn(),
  fsRead: vi.fn(),
  fsClose: vi.fn(),
}));
vi.mock('../shell/dialog', () => ({ save: shell.save, open: shell.open }));
vi.mock('../shell/fs', () => ({
  create: shell.fsCreate,
  write: shell.fsWrite,
  open: shell.fsOpen,
  read: shell.fsRead,
  close: shell.fsClose,
}));

/** The shell's handle 7 gives the file's bytes in pieces of at most three bytes. */
function shellFileHolding(text: string): void {
  const bytes = encoder.encode(text);
  let at = 0;
  shell.fsOpen.mockResolvedValue(7);
  shell.fsRead.mockImplementation(async (rid: number, length: number) => {
    expect(rid).toBe(7);
    const piece = bytes.slice(at, at + Math.min(length, 3));
    at += piece.length;
    return piece;
  });
  shell.fsClose.mockImplementation(async () => {
    at = 0;
  });
}

const backup: BuiltBackup = backupOfTables(
  { contacts: [{ id: 1, name: 'Rabe' }] },
  '2020-01-01T00:00:00.000Z',
);
const encoder = new TextEncoder();

beforeEach(() => {
  for (const command of Object.values(shell)) command.mockReset();
});

/** The shell's write handle 9 at the chosen path; the bytes it was sent. */
function shellWriteHandle(): Uint8Array[] {
  const written: Uint8Array[] = [];
  shell.save.mockResolvedValue('/home/vola/copie.rqbackup.json');
  shell.fsCreate.mockResolvedValue(9);
  shell.fsWrite.mockImplementation(async (rid: number, bytes: Uint8Array) => {
    expect(rid).toBe(9);
    written.push(bytes.slice());
    return bytes.length;
  });
  shell.fsClose.mockResolvedValue(undefined);
  return written;
}

describe('saving a backup through the shell', () => {
  it('writes the text through a handle on the chosen path, with the export time of the moment', async () => {
    const written = shellWriteHandle();
    const before = Date.now();
    const result = await saveBackupFile(backup);
    expect(result).toEqual({
      ok: true,
      filePath: '/home/vola/copie.rqbackup.json',
      message: 'Sauvegarde enregistrée avec succès.',
    });
    const options = shell.save.mock.calls[0][0];
    expect(options.title).toBe('Enregistrer la sauvegarde VELKARO');
    expect(options.defaultPath).toMatch(/^VELKARO_sauvegarde_\d{4}-\d{2}-\d{2}\.rqbackup\.json$/);
    expect(options.filters).toEqual([
      { name: 'Sauvegarde VELKARO', extensions: ['rqbackup.json', 'json'] },
    ]);
    expect(shell.fsCreate).toHaveBeenCalledWith('/home/vola/copie.rqbackup.json');
    const file = JSON.parse(piecesText(written)) as { exportedAt: string };
    expect(Date.parse(file.exportedAt)).toBeGreaterThanOrEqual(before);
    expect(piecesText(written)).toBe(
      piecesText(await backupTextPieces({ ...backup, exportedAt: file.exportedAt })),
    );
    // Closed once, after the last write: the file takes its name only then.
    expect(shell.fsClose.mock.calls).toEqual([[9]]);
  });

  it('sends a large backup in writes of a few MiB, a piece larger than one write split', async () => {
    const written = shellWriteHandle();
    const logo = 'data:image/png;base64,' + 'A'.repeat(9 * 1024 * 1024);
    const contacts = Array.from({ length: 40_000 }, (_, id) => ({ id, name: `Client ${id}` }));
    const large = backupOfTables({ contacts, config: [{ id: 1, logo }] });
    expect((await saveBackupFile(large)).ok).toBe(true);
    expect(written.length).toBeGreaterThan(3);
    expect(Math.max(...written.map((w) => w.length))).toBeLessThanOrEqual(4 * 1024 * 1024);
    const file = JSON.parse(piecesText(written)) as BackupFileShape;
    expect(file.tables.contacts).toHaveLength(40_000);
    expect(file.tables.config[0].logo).toBe(logo);
  });

  it.each<[string, () => void, object, unknown[][]]>([
    [
      'a closed dialog',
      () => shell.save.mockResolvedValue(null),
      { ok: false, canceled: true, message: 'Sauvegarde annulée.' },
      [],
    ],
    [
      'a path the shell refuses to open',
      () => {
        shell.save.mockResolvedValue('/lecture-seule/x.json');
        shell.fsCreate.mockRejectedValue(new Error("impossible d'écrire"));
      },
      { ok: false, message: 'Erreur pendant la sauvegarde.' },
      [],
    ],
    [
      'a write that fails midway (the file dropped)',
      () => {
        shellWriteHandle();
        shell.fsWrite.mockRejectedValue(new Error('No space left on device'));
      },
      { ok: false, message: 'Erreur pendant la sauvegarde.' },
      [[9, { discard: true }]],
    ],
    [
      'a file that cannot take its name',
      () => {
        shellWriteHandle();
        shell.fsClose.mockRejectedValueOnce(new Error('rename failed'));
      },
      { ok: false, message: 'Erreur pendant la sauvegarde.' },
      [[9], [9, { discard: true }]],
    ],
    [
      'a dialog that cannot be shown',
      () => shell.save.mockRejectedValue('Command plugin:dialog|save not allowed by ACL'),
      { ok: false, message: 'Erreur pendant la sauvegarde.' },
      [],
    ],
  ])('reports %s without failing', async (_, arrange, expected, closes) => {
    arrange();
    await expect(saveBackupFile(backup)).resolves.toEqual(expected);
    expect(shell.fsClose.mock.calls).toEqual(closes);
  });

  it('drops the file when the database cannot be read, with the page’s own message', async () => {
    shellWriteHandle();
    const failing: BuiltBackup = {
      ...backup,
      writeTables: async (sink) => {
        await sink(new TextEncoder().encode('{'));
        throw new Error('lecture impossible');
      },
    };
    await expect(saveBackupFile(failing)).resolves.toEqual({
      ok: false,
      message: 'lecture impossible',
    });
    expect(shell.fsClose.mock.calls).toEqual([[9, { discard: true }]]);
  });
});

interface BackupFileShape {
  tables: { contacts: unknown[]; config: { logo: string }[] };
}

describe('opening a backup through the shell', () => {
  it('reads the chosen file and hands it over checked but not yet parsed', async () => {
    shell.open.mockResolvedValue('/media/cle/copie.rqbackup.json');
    const text = piecesText(await backupTextPieces(backup));
    shellFileHolding(text);
    const told: RestoreProgress[] = [];
    const result = await openBackupFile((progress) => told.push(progress));
    expect(result).toMatchObject({ ok: true, filePath: '/media/cle/copie.rqbackup.json' });
    // Told as each piece is read, up to the whole file.
    const size = encoder.encode(text).length;
    expect(told).toHaveLength(Math.ceil(size / 3));
    expect(told.at(-1)).toEqual({ step: 'reading', bytes: size });
    expect(result.backup).toBeInstanceOf(BackupSource);
    expect(shell.fsOpen).toHaveBeenCalledWith('/media/cle/copie.rqbackup.json');
    expect(shell.fsClose.mock.calls).toEqual([[7]]);
    // Read again in pieces when restored.
    const records: unknown[] = [];
    await (result.backup as BackupSource).eachBatch((store, batch) => {
      records.push(store, ...batch);
    });
    expect(records).toEqual(['contacts', { id: 1, name: 'Rabe' }]);
    expect(shell.fsClose).toHaveBeenCalledTimes(2);
    expect(shell.open.mock.calls[0][0]).toMatchObject({
      title: 'Choisir une sauvegarde VELKARO',
      multiple: false,
    });
  });

  it('tells how much of a file chosen in the browser has been read, of its size', async () => {
    const file = new Blob([piecesText(await backupTextPieces(backup))]);
    const told: RestoreProgress[] = [];
    await readChosenFile(file, (progress) => told.push(progress));
    expect(told).toEqual([{ step: 'reading', bytes: file.size, totalBytes: file.size }]);
  });

  it.each<[string, unknown, unknown, RegExp | string]>([
    ['a closed dialog', null, undefined, 'Restauration annulée.'],
    ['a list of paths', ['/a', '/b'], undefined, 'Restauration annulée.'],
    [
      'another application’s file',
      '/x',
      '{"appCode":"AUTRE","backupVersion":1,"tables":{}}',
      'Fichier de sauvegarde invalide ou incompatible.',
    ],
    [
      'a later format',
      '/x',
      '{"appCode":"TIRASO","backupVersion":2,"tables":{}}',
      'Fichier de sauvegarde invalide ou incompatible.',
    ],
    [
      'a file without tables',
      '/x',
      '{"appCode":"TIRASO","backupVersion":1}',
      'Fichier de sauvegarde invalide ou incompatible.',
    ],
    ['a text that is not JSON', '/x', 'bonjour', /JSON/],
  ])('reports %s', async (_, path, content, message) => {
    shell.open.mockResolvedValue(path);
    if (content !== undefined) shellFileHolding(content as string);
    const result = await openBackupFile();
    expect(result.ok).toBe(false);
    expect(result.message).toMatch(message);
  });

  it.each<[string, () => void, number]>([
    ['an opening', () => shell.fsOpen.mockRejectedValue('forbidden path: /root/secret.json'), 0],
    [
      'a read',
      () => {
        shell.fsOpen.mockResolvedValue(7);
        shell.fsRead.mockRejectedValue('fs read : Input/output error');
      },
      1,
    ],
  ])('reports %s the shell refuses, its handle given back', async (_, arrange, closed) => {
    shell.open.mockResolvedValue('/root/secret.json');
    arrange();
    await expect(openBackupFile()).resolves.toEqual({
      ok: false,
      message: 'Impossible de lire la sauvegarde.',
    });
    expect(shell.fsClose).toHaveBeenCalledTimes(closed);
  });
});

it.each([
  ['VELKARO', 'VELKARO'],
  ['Épicerie de la gare', 'picerie_de_la_gare'],
  ['a  b//c', 'a_b_c'],
  ['__x-y__', 'x-y'],
  ['***', 'TIRASO'],
  ['', 'TIRASO'],
])('file name part %o becomes %o', (text, expected) => {
  expect(sanitizeFileName(text)).toBe(expected);
});
