// Stands in for `savePdf` in screen tests: it saves nothing, and fails while `saving.fails` is
// set, as a refused download or a full disk would.
export const saving = { fails: false };

export async function savePdf(): Promise<void> {
  if (saving.fails) throw new Error('disque plein');
}
