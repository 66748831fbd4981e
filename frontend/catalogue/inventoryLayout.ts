// The look shared by the sections of the inventory page.
export const inventoryCard = 'rounded-2xl border border-white/60 bg-white/95 p-5 shadow-sm';
export const inventoryCell = 'px-3 py-2';
