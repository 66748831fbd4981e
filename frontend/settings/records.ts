/** A record of the legacy store `personnel`: carried by backups, read by no screen. */
export interface PersonnelRecord {
  id?: number;
  createdAt?: Date;
  [field: string]: unknown;
}
