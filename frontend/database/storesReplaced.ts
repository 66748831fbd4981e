// Word that the stores were replaced beside the database's own change tracking (the restore
// writes through one raw transaction). The database then tells the live reads of this tab, and
// through its channel those of every other tab of the browser, that any record may have changed,
// as it does itself when it creates the stores; what a tab keeps computed from earlier readings
// listens for the same word.
import { Dexie, RangeSet, type ObservabilitySet } from 'dexie';

/** Tells every tab's live reads that any record of any store of `database` may have changed. */
export function announceStoresReplaced(database: Dexie): void {
  const everything: ObservabilitySet = {};
  const anyKey = () => new RangeSet(-Infinity, [[[]]]);
  for (const table of database.tables) {
    const part = `idb://${database.name}/${table.name}/`;
    everything[part] = anyKey();
    everything[`${part}:dels`] = anyKey();
    for (const index of table.schema.indexes) everything[part + index.name] = anyKey();
  }
  Dexie.on.storagemutated.fire(everything);
}
