// How far a backup or a restore has come, and how the backup panel's message line says it while
// the work runs: a large shop takes from half a minute to minutes.
import { formatNumber } from '../database/format';
import type { StoreName } from '../database/schema';
import { storeLabels } from '../database/storeLabels';

/** How far a backup has come: the records written to the file, and their share of the whole. */
export interface BackupProgress {
  store: StoreName;
  records: number;
  share: number;
}

/** The first and last keys of a store when both are numbers; null otherwise (or when empty). */
export type KeySpan = { first: number; last: number } | null;

const spanWidth = (span: KeySpan | undefined) => (span ? span.last - span.first + 1 : 0);

/**
 * The share of a backup read once `store` has been read up to `key`, the stores being read in
 * `order`, each in key order. Counting a large shop's records takes seconds, while its first and
 * last keys come at once: the share is that of the key spans, a fair measure since keys are
 * given in sequence and seldom deleted.
 */
export function keySpanShare(
  spans: ReadonlyMap<StoreName, KeySpan>,
  order: readonly StoreName[],
  store: StoreName,
  key: unknown,
): number {
  let total = 0;
  let before = 0;
  let reached = false;
  for (const name of order) {
    const width = spanWidth(spans.get(name));
    total += width;
    if (name === store) reached = true;
    else if (!reached) before += width;
  }
  if (total === 0) return 0;
  const span = spans.get(store);
  const within =
    span && typeof key === 'number'
      ? Math.min(Math.max(key - span.first + 1, 0), spanWidth(span))
      : 0;
  return (before + within) / total;
}

/** The steps of a restore: the file read once, its records written, the transaction ending. */
export type RestoreProgress =
  | { step: 'reading'; bytes: number; totalBytes?: number }
  | { step: 'writing'; store: StoreName; records: number; share: number }
  | { step: 'committing' };

export type ProgressListener<T> = (progress: T) => void;

const stayOpen = 'Gardez l’application ouverte jusqu’à la fin.';

const count = (whole: number) => formatNumber(whole, 0);

function sizeText(bytes: number): string {
  return `${count(Math.ceil(bytes / 1_000_000))} Mo`;
}

const percentOf = (share: number) => Math.min(99, Math.floor(share * 100));

export function backupProgressText({ store, records, share }: BackupProgress): string {
  return (
    `Sauvegarde en cours : ${percentOf(share)} % — ${count(records)} ` +
    `enregistrements sauvegardés (${storeLabels[store]}). ${stayOpen}`
  );
}

export function restoreProgressText(progress: RestoreProgress): string {
  switch (progress.step) {
    case 'reading': {
      const read = sizeText(progress.bytes);
      const of = progress.totalBytes === undefined ? '' : ` sur ${sizeText(progress.totalBytes)}`;
      return `Lecture du fichier de sauvegarde : ${read}${of} lus. ${stayOpen}`;
    }
    case 'writing': {
      return (
        `Restauration en cours : ${percentOf(progress.share)} % — ${count(progress.records)} ` +
        `enregistrements écrits (${storeLabels[progress.store]}). ${stayOpen}`
      );
    }
    case 'committing':
      return `Restauration : enregistrement final dans la base locale… ${stayOpen}`;
  }
}
