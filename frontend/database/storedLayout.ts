// The layout of a stored database checked before it is opened: a store or an index of the same
// name but another form (another key, another indexed field) cannot be brought to this build's
// layout, and opening it anyway would add the missing stores beside records the screens cannot
// read. Missing stores and indexes are no conflict: the opening adds them.
import { currentSchemaVersion, schemaLayouts } from './schema';
import { readStoredAsIs } from './storedAsIs';

interface DeclaredStore {
  indexes: Map<string, { unique: boolean }>;
}

function declaredLayout(): Map<string, DeclaredStore> {
  const specs: Record<string, string> = {};
  for (let version = 5; version <= currentSchemaVersion; version++) {
    Object.assign(specs, schemaLayouts[version] ?? {});
  }
  const layout = new Map<string, DeclaredStore>();
  for (const [store, spec] of Object.entries(specs)) {
    const indexes = new Map<string, { unique: boolean }>();
    for (const part of spec.split(',').slice(1)) {
      const text = part.trim();
      indexes.set(text.replace('&', ''), { unique: text.startsWith('&') });
    }
    layout.set(store, { indexes });
  }
  return layout;
}

function keyText(keyPath: unknown): string {
  return keyPath === null ? 'aucune' : JSON.stringify(keyPath);
}

/** What differs in one stored store, in French, or undefined when it fits. */
function storeConflict(store: IDBObjectStore, declared: DeclaredStore): string | undefined {
  if (store.keyPath !== 'id' || !store.autoIncrement) {
    return `le magasin « ${store.name} » a pour clé ${keyText(store.keyPath)}${
      store.autoIncrement ? '' : ' sans numérotation automatique'
    } au lieu de "id"`;
  }
  for (const [name, expected] of declared.indexes) {
    if (!store.indexNames.contains(name)) continue;
    const index = store.index(name);
    if (index.keyPath !== name || index.multiEntry || index.unique !== expected.unique) {
      return `l’index « ${name} » du magasin « ${store.name} » n’a pas la forme attendue`;
    }
  }
  return undefined;
}

/**
 * Reads the stored layout of `name` without changing anything (an absent database is not
 * created) and tells, in French, the first store or index whose form conflicts with this
 * build's; undefined when it fits or when there is no such database. Fails when the database
 * cannot even be read.
 */
export async function storedLayoutConflict(
  factory: IDBFactory,
  name: string,
): Promise<string | undefined> {
  // A first start has nothing to check: the listing says so without opening anything.
  if (typeof factory.databases === 'function') {
    const listed = await factory.databases();
    if (!listed.some((info) => info.name === name)) return undefined;
  }
  return readStoredAsIs(factory, name, layoutConflict, undefined);
}

/** The first conflict between the stores of an open database and this build's layout. */
function layoutConflict(database: IDBDatabase): string | undefined {
  const layout = declaredLayout();
  const stored = Array.from(database.objectStoreNames).filter((store) => layout.has(store));
  if (stored.length === 0) return undefined;
  const tx = database.transaction(stored, 'readonly');
  for (const store of stored) {
    const conflict = storeConflict(tx.objectStore(store), layout.get(store)!);
    if (conflict !== undefined) return conflict;
  }
  return undefined;
}
