// The look shared by the tables of the inventory page.
export const inventoryCell = 'px-3 py-2';
