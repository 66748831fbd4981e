import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { saveSessionUser } from '../accounts/session';
import { db } from '../database/db';
import { backupStores, backupTextPieces, piecesText } from './backupFile';
import { buildBackup } from './buildBackup';
import { ConfigPage } from './ConfigPage';
import { backgroundPreviewEvent } from './shopConfig';
import { confirmAndRestore, ownerOnlyRestoreMessage } from './restoreFlow';
import { emptyShop, fillSmallShop, smallShop, storedConfigOrder } from './testing/smallShop';

vi.mock('./pageReload', () => ({ reloadWithMarker: vi.fn() }));

// Reading and writing the whole database takes a while on a loaded machine.
const patient = { timeout: 10_000 };

const overlay = () => document.querySelector<HTMLElement>('[data-tiraso-dialog="true"]');

async function answer(button: 'OK' | 'Annuler', question?: RegExp) {
  await waitFor(() => expect(overlay()).not.toBeNull(), patient);
  if (question) expect(overlay()).toHaveTextContent(question);
  fireEvent.click(within(overlay()!).getByRole('button', { name: button }));
  await waitFor(() => expect(overlay()).toBeNull(), patient);
}

async function allRecordCount(): Promise<number> {
  let total = 0;
  for (const store of backupStores) total += await db.table(store).count();
  return total;
}

const field = (placeholder: string) => screen.getByPlaceholderText(placeholder);
const type = (input: HTMLElement, value: string) => fireEvent.change(input, { target: { value } });

afterEach(() => {
  delete window.grossisteApp;
});

describe('the owner’s form', () => {
  beforeEach(emptyShop);

  it('starts empty, previews the header as typed and stores the record after the question', async () => {
    render(<ConfigPage />);
    expect(field('Ex: VELKARO')).toHaveValue('');
    expect(screen.getByLabelText('Code couleur')).toHaveValue('#40e0d0');
    type(field('Ex: VELKARO'), 'Épicerie Soa');
    type(field('+261 34 XX XXX XX'), '034 11 222 33');
    type(field('Ex: Rue 123, Anosibe, Antananarivo'), 'Lot 4, Ambalavao');
    type(field('Ex: 20'), '12,5');
    const preview = screen.getByRole('region', { name: 'Aperçu En-tête Document' });
    expect(preview).toHaveTextContent('ÉPICERIE SOA');
    expect(preview).toHaveTextContent('Tél: 034 11 222 33');
    expect(preview).toHaveTextContent('NIF: ---');
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer la Configuration' }));
    await answer('OK', /enregistrer ces modifications de configuration/);
    await answer('OK', /Configuration enregistrée avec succès !/);
    expect(await db.config.toArray()).toEqual([
      {
        id: expect.any(Number),
        shopName: 'Épicerie Soa',
        shopAddress: 'Lot 4, Ambalavao',
        shopPhone: '034 11 222 33',
        shopNIF: '',
        shopSTAT: '',
        tvaPercentage: 12.5,
        currency: 'Ar',
        logo: '',
        appBackgroundColor: '#40e0d0',
      },
    ]);
  });

  it('offers the logo through a French button and shows the chosen file’s name', async () => {
    render(<ConfigPage />);
    const logoField = screen.getByText('Choisir un logo').closest('label')!;
    expect(logoField).toHaveTextContent('Aucun fichier choisi');
    const input = logoField.querySelector<HTMLInputElement>('input[type="file"]')!;
    const png = new File([new Uint8Array([137, 80, 78, 71])], 'logo-boutique.png', {
      type: 'image/png',
    });
    fireEvent.change(input, { target: { files: [png] } });
    expect(logoField).toHaveTextContent('logo-boutique.png');
    expect(await screen.findByRole('img', { name: 'Logo' })).toHaveAttribute(
      'src',
      expect.stringMatching(/^data:image\/png;base64,/),
    );
  });

  it('refuses a VAT rate that is not a number in hundredths without asking', async () => {
    render(<ConfigPage />);
    for (const vat of ['abc', '12,345', '12.500']) {
      type(field('Ex: 20'), vat);
      fireEvent.submit(screen.getByRole('form'));
      expect(overlay()).toBeNull();
    }
    expect(await db.config.count()).toBe(0);
  });

  it('keeps an incomplete colour code as typed and stores it so', async () => {
    render(<ConfigPage />);
    const code = screen.getByLabelText('Code couleur');
    type(code, '#12');
    type(code, '#12x');
    type(code, '12');
    expect(code).toHaveValue('#12');
    for (const [text, placeholder] of [
      ['N', 'Ex: VELKARO'],
      ['T', '+261 34 XX XXX XX'],
      ['A', 'Ex: Rue 123, Anosibe, Antananarivo'],
    ]) {
      type(field(placeholder), text);
    }
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer la Configuration' }));
    await answer('OK');
    await answer('OK');
    expect((await db.config.toArray())[0]).toMatchObject({ appBackgroundColor: '#12' });
    expect((await db.config.toArray())[0]).not.toHaveProperty('tvaPercentage');
  });
});

describe('the colour panel of the other roles', () => {
  beforeEach(emptyShop);

  it('announces only complete codes and stores the colour in a record named VELKARO', async () => {
    const announced: unknown[] = [];
    const listen = (event: Event) => announced.push((event as CustomEvent).detail);
    window.addEventListener(backgroundPreviewEvent, listen);
    render(<ConfigPage backupOnly />);
    expect(screen.queryByRole('button', { name: 'Enregistrer la Configuration' })).toBeNull();
    const code = screen.getByLabelText('Code couleur');
    const apply = screen.getByRole('button', { name: 'Appliquer la couleur' });
    type(code, '#1122');
    expect(apply).toBeDisabled();
    type(code, '#112233');
    fireEvent.click(screen.getByRole('button', { name: 'Couleur initiale' }));
    type(code, '#AABBCC');
    window.removeEventListener(backgroundPreviewEvent, listen);
    expect(announced).toEqual(['#112233', '#40e0d0', '#AABBCC']);
    fireEvent.click(apply);
    await answer('OK', /Couleur de fond enregistrée/);
    expect(await db.config.toArray()).toEqual([
      {
        id: expect.any(Number),
        shopName: 'VELKARO',
        shopAddress: '',
        shopPhone: '',
        shopNIF: '',
        shopSTAT: '',
        currency: 'Ar',
        logo: '',
        appBackgroundColor: '#AABBCC',
      },
    ]);
  });
});

describe('a record stored by an earlier build or another tool', () => {
  beforeEach(emptyShop);

  const stored = {
    shopName: 'Soa',
    shopAddress: 'Anosibe',
    shopPhone: '034',
    shopNIF: 12345,
    shopSTAT: '',
    currency: 'Ar',
    logo: '',
    appBackgroundColor: '#112233',
  };

  it('shows a rate stored as text and keeps it, as a number, when another field is saved', async () => {
    await db.table('config').add({ ...stored, tvaPercentage: '20' });
    render(<ConfigPage />);
    await waitFor(() => expect(field('Ex: 20')).toHaveValue('20'), patient);
    expect(screen.getAllByPlaceholderText('Facultatif')[0]).toHaveValue('12345');
    type(field('Ex: VELKARO'), 'Soa et fils');
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer la Configuration' }));
    await answer('OK', /enregistrer ces modifications de configuration/);
    await answer('OK', /Configuration enregistrée avec succès !/);
    const [record] = await db.config.toArray();
    expect(record).toMatchObject({ shopName: 'Soa et fils', shopNIF: '12345', tvaPercentage: 20 });
    expect(Object.keys(record)).toEqual(storedConfigOrder);
  });

  it('shows a rate that reads as no number as stored, and the save refuses it', async () => {
    await db.table('config').add({ ...stored, tvaPercentage: 'vingt' });
    render(<ConfigPage />);
    await waitFor(() => expect(field('Ex: 20')).toHaveValue('vingt'), patient);
    fireEvent.submit(screen.getByRole('form'));
    expect(overlay()).toBeNull();
    expect((await db.config.toArray())[0]).toMatchObject({ tvaPercentage: 'vingt' });
  });

  it('the colour save writes a rate stored as text as its number, in the stored order', async () => {
    await db.table('config').add({ ...stored, tvaPercentage: '12,5' });
    render(<ConfigPage backupOnly />);
    await waitFor(() => expect(screen.getByLabelText('Code couleur')).toHaveValue('#112233'));
    type(screen.getByLabelText('Code couleur'), '#AABBCC');
    fireEvent.click(screen.getByRole('button', { name: 'Appliquer la couleur' }));
    await answer('OK', /Couleur de fond enregistrée/);
    const [record] = await db.config.toArray();
    expect(record).toMatchObject({ tvaPercentage: 12.5, appBackgroundColor: '#AABBCC' });
    expect(Object.keys(record)).toEqual(storedConfigOrder);
  });
});

describe('the backup panel', () => {
  beforeEach(async () => {
    await fillSmallShop();
    // The owner of the small shop is signed in: a restore is the owner's alone.
    saveSessionUser({ ...smallShop.users[0] });
  });

  const message = () => screen.findByRole('status', {}, patient);
  /** The message line once it holds `text` (progress comes first while the work runs). */
  const messageWith = async (text: string | RegExp) => {
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent(text), patient);
    return screen.getByRole('status');
  };

  /** Every text the message line shows from now on. */
  function watchMessages(): string[] {
    const seen: string[] = [];
    const observer = new MutationObserver(() => {
      const text = document.querySelector('[role="status"]')?.textContent ?? '';
      if (text && seen.at(-1) !== text) seen.push(text);
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    return seen;
  }

  it('downloads a backup in a browser', async () => {
    const created = vi.fn((blob: Blob) => (void blob, 'blob:backup'));
    URL.createObjectURL = created as never;
    URL.revokeObjectURL = vi.fn();
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    render(<ConfigPage backupOnly />);
    const seen = watchMessages();
    fireEvent.click(screen.getByRole('button', { name: 'Créer une sauvegarde' }));
    await answer('OK', /créer une sauvegarde complète/);
    await messageWith('Sauvegarde téléchargée avec succès.');
    // While the stores are read, the line tells how far, up to every record.
    const records = await allRecordCount();
    expect(seen.at(-2)).toBe(
      `Sauvegarde en cours : 99 % — ${records} enregistrements sauvegardés (journal d’activité). ` +
        'Gardez l’application ouverte jusqu’à la fin.',
    );
    expect(seen.at(-1)).toBe('Sauvegarde téléchargée avec succès.');
    expect(click).toHaveBeenCalledOnce();
    const reader = new FileReader();
    const read = new Promise<string>((done) => (reader.onload = () => done(String(reader.result))));
    reader.readAsText(created.mock.calls[0][0]);
    const text = await read;
    expect(JSON.parse(text)).toMatchObject({ appCode: 'TIRASO', backupVersion: 1 });
  });

  it('restores a chosen file after the question, and only then', async () => {
    const text = piecesText(await backupTextPieces(await buildBackup()));
    await db.products.clear();
    render(<ConfigPage />);
    const input = screen.getByTestId('backup-file-input');
    const choose = () =>
      fireEvent.change(input, { target: { files: [new File([text], 'copie.rqbackup.json')] } });
    choose();
    await answer(
      'Annuler',
      /Restaurer la sauvegarde du \d\d\/\d\d\/\d{4} \d\d:\d\d:\d\d \? Attention/,
    );
    expect(screen.queryByRole('status')).toBeNull();
    expect(await db.products.count()).toBe(0);
    const seen = watchMessages();
    choose();
    await answer('OK');
    await messageWith('Restauration terminée. L’application va se recharger.');
    expect(await db.products.count()).toBe(2);
    // The records written, then the outcome.
    expect(seen).toContainEqual(
      expect.stringMatching(
        /^Restauration en cours : \d+ % — \d+ enregistrements écrits \(.+\)\. Gardez l’application ouverte jusqu’à la fin\.$/,
      ),
    );
    expect(seen.at(-1)).toBe('Restauration terminée. L’application va se recharger.');
  });

  it('tells a file that is not JSON or not a backup in its message line', async () => {
    render(<ConfigPage />);
    const input = screen.getByTestId('backup-file-input');
    fireEvent.change(input, { target: { files: [new File(['bonjour'], 'a.json')] } });
    expect(await message()).toHaveTextContent(/JSON/);
    fireEvent.change(input, { target: { files: [new File(['{"appCode":"X"}'], 'a.json')] } });
    await waitFor(
      () =>
        expect(screen.getByRole('status')).toHaveTextContent(
          'Ce fichier n’est pas une sauvegarde VELKARO valide.',
        ),
      patient,
    );
  });

  it('offers the other roles the backup and the colour, not the restore', async () => {
    render(<ConfigPage backupOnly />);
    expect(screen.getByRole('button', { name: 'Créer une sauvegarde' })).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Couleur initiale' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Restaurer une sauvegarde' })).toBeNull();
    expect(screen.queryByTestId('backup-file-input')).toBeNull();
  });

  it.each<[string, Record<string, unknown> | null]>([
    ['nobody is signed in', null],
    ['the signed-in account is gone', { id: 9, username: 'parti', role: 'OWNER' }],
    ['a cashier whose stored copy claims the owner’s role', { id: 2, role: 'OWNER' }],
  ])('the restore itself refuses when %s, before asking anything', async (_case, session) => {
    await db.users.add({ ...smallShop.users[0], id: 2, username: 'caissier', role: 'CASHIER' });
    localStorage.clear();
    if (session) saveSessionUser({ ...smallShop.users[0], ...session } as never);
    const backup: unknown = JSON.parse(piecesText(await backupTextPieces(await buildBackup())));
    await db.products.clear();
    await expect(confirmAndRestore(backup, vi.fn())).rejects.toThrow(ownerOnlyRestoreMessage);
    expect(overlay()).toBeNull();
    expect(await db.products.count()).toBe(0);
  });

  it.each<[object, string]>([
    [{ ok: false, canceled: true, message: '' }, 'Sauvegarde annulée.'],
    [{ ok: false, message: '' }, 'Sauvegarde impossible.'],
    [
      { ok: true, filePath: '/home/vola/a.json', message: 'x' },
      'Sauvegarde enregistrée avec succès : /home/vola/a.json.',
    ],
  ])('tells what the shell did with a backup: %o', async (result, shown) => {
    window.grossisteApp = { saveBackupFile: vi.fn(async () => result) } as never;
    render(<ConfigPage backupOnly />);
    fireEvent.click(screen.getByRole('button', { name: 'Créer une sauvegarde' }));
    await answer('OK');
    expect(await message()).toHaveTextContent(shown);
  });
});
