// Records of a list keyed by their id, for screens that look up the record a field names.
export function byId<T extends { id?: number }>(records: readonly T[] | undefined): Map<number, T> {
  const map = new Map<number, T>();
  for (const record of records ?? []) if (record.id !== undefined) map.set(record.id, record);
  return map;
}
