import { beforeEach, describe, expect, it, vi } from 'vitest';
import { backupTextPieces, piecesText, type BuiltBackup } from './backupFile';
import { BackupSource } from './backupReader';
import { openBackupFile, sanitizeFileName, saveBackupFile } from './backupTransport';
import { tablesText } from './backupFile';

const shell = vi.hoisted(() => ({
  save: vi.fn(),
  open: vi.fn(),
  writeTextFile: vi.fn(),
  fsOpen: vi.fn(),
  fsRead: vi.fn(),
  fsClose: vi.fn(),
}));
vi.mock('../shell/dialog', () => ({ save: shell.save, open: shell.open }));
vi.mock('../shell/fs', () => ({
  writeTextFile: shell.writeTextFile,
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

const backup: BuiltBackup = {
  appCode: 'TIRASO',
  backupVersion: 1,
  exportedAt: '2020-01-01T00:00:00.000Z',
  tablesText: tablesText({ contacts: [{ id: 1, name: 'Rabe' }] }),
};
const encoder = new TextEncoder();

beforeEach(() => {
  for (const command of Object.values(shell)) command.mockReset();
});

describe('saving a backup through the shell', () => {
  it('writes the text at the chosen path with the export time of the moment', async () => {
    shell.save.mockResolvedValue('/home/vola/copie.rqbackup.json');
    const written: Uint8Array[] = [];
    shell.writeTextFile.mockImplementation(async (_path: string, bytes: Uint8Array) => {
      written.push(bytes);
    });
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
    const file = JSON.parse(piecesText(written)) as { exportedAt: string };
    expect(Date.parse(file.exportedAt)).toBeGreaterThanOrEqual(before);
    expect(piecesText(written)).toBe(
      piecesText(backupTextPieces({ ...backup, exportedAt: file.exportedAt })),
    );
  });

  it.each<[string, () => void, object]>([
    [
      'a closed dialog',
      () => shell.save.mockResolvedValue(null),
      { ok: false, canceled: true, message: 'Sauvegarde annulée.' },
    ],
    [
      'a write the shell refuses',
      () => {
        shell.save.mockResolvedValue('/lecture-seule/x.json');
        shell.writeTextFile.mockRejectedValue(new Error("impossible d'écrire"));
      },
      { ok: false, message: 'Erreur pendant la sauvegarde.' },
    ],
    [
      'a dialog that cannot be shown',
      () => shell.save.mockRejectedValue('Command plugin:dialog|save not allowed by ACL'),
      { ok: false, message: 'Erreur pendant la sauvegarde.' },
    ],
  ])('reports %s without failing', async (_, arrange, expected) => {
    arrange();
    await expect(saveBackupFile(backup)).resolves.toEqual(expected);
  });
});

describe('opening a backup through the shell', () => {
  it('reads the chosen file and hands it over checked but not yet parsed', async () => {
    shell.open.mockResolvedValue('/media/cle/copie.rqbackup.json');
    shellFileHolding(piecesText(backupTextPieces(backup)));
    const result = await openBackupFile();
    expect(result).toMatchObject({ ok: true, filePath: '/media/cle/copie.rqbackup.json' });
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
