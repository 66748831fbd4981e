// How a table with its actions pinned at the right lies in its sideways-scrolling box, at rest.
// Passed to the page as a function (browser tests) or as its source text (desktop tests).

export interface TableLayout {
  /** Every column fits the box's width. */
  fits: boolean;
  /** The share of the box's width left over by the table at its narrowest. */
  spare: number;
  /** The height the sideways scroll bar takes. */
  bar: number;
  /** Headers neither whole before the pinned actions nor, from their content on, past the box's edge. */
  cut: string[];
}

/** Of the box at `selector` (scrolled back to its start). */
export function tableLayout(selector: string): TableLayout {
  const table = document.querySelector(selector) as HTMLTableElement;
  const box = table.parentElement!;
  box.scrollLeft = 0;
  const heads = Array.from(table.querySelectorAll('thead th'));
  const actions = heads.at(-1)!.getBoundingClientRect();
  const edge = box.getBoundingClientRect();
  const cut = heads
    .slice(0, -1)
    .filter((head) => {
      const cell = head.getBoundingClientRect();
      const content = cell.left + parseFloat(getComputedStyle(head).paddingLeft);
      return cell.right > actions.left + 0.5 && content < edge.left + box.clientWidth - 0.5;
    })
    .map((head) => head.textContent ?? '');
  const width = table.style.width;
  table.style.width = '1px';
  const narrowest = table.offsetWidth;
  table.style.width = width;
  return {
    fits: box.scrollWidth <= box.clientWidth,
    spare: (box.clientWidth - narrowest) / box.clientWidth,
    bar: box.offsetHeight - box.clientHeight,
    cut,
  };
}
