// Cash-register shifts ("recettes"): the open shift, opening with a fund, and closing with the
// cash balance computed from the shift's journal entries.
import { db } from '../database/db';
import { ShiftStatus } from '../database/enums';
import { bookOpeningFund } from './journal';
import { entriesOfShift, hasOpeningFundEntry, shiftTakings } from './journalQueries';
import { readFigure, readText } from '../database/readRecord';
import type { Shift } from '../database/records';
import type { Outcome } from '../database/outcome';
import { readNumberField } from '../ui/numberText';

function openShifts() {
  // Equal index entries run in increasing id order.
  return db.shifts.where('status').equals(ShiftStatus.OPEN);
}

/** The open shift with the lowest id: the one the shift page, settlements and manual entries use. */
export function currentOpenShift(): Promise<Shift | undefined> {
  return openShifts().first();
}

/** The open shift with the highest id: the one a sale goes to. */
export function newestOpenShift(): Promise<Shift | undefined> {
  return openShifts().last();
}

/** The open shift with the highest id, or a new one opened with a fund of 0; for recording a sale. */
export async function openShiftForSale(): Promise<Shift | undefined> {
  const open = await newestOpenShift();
  if (open) return open;
  return db.shifts.get(await openShift(0));
}

/**
 * The opening fund typed on the shift page: an empty field counts as 0, a negative fund is
 * taken as typed, and a text that is no number is refused rather than opened with 0.
 */
export function readFund(text: string): Outcome<number> {
  return readNumberField(text, 'Fond de caisse initial (Ar)', 0);
}

export function openShift(openBalance: number): Promise<number> {
  return db.shifts.add({ openDate: new Date(), openBalance, status: ShiftStatus.OPEN });
}

export interface ShiftClosing {
  openBalance: number;
  incomes: number;
  expenses: number;
  balance: number;
  /** The stored fund, when it reads as no number: it counts as 0 and is not booked. */
  unreadableFund?: string;
}

/**
 * A shift's fund as the page shows it ("1 000" is a thousand, a missing fund is 0). A fund that
 * reads as no number counts as 0: refusing would leave the shift open for good, since nothing
 * can change a fund, so the closing question says it instead.
 */
function fundOf(shift: Shift): { value: number; unreadable?: string } {
  const figure = readFigure(shift.openBalance);
  if (figure.kind === 'number') return { value: figure.value };
  if (figure.kind === 'absent') return { value: 0 };
  return { value: 0, unreadable: readText(shift.openBalance) };
}

/** The cash balance of a shift: its fund, plus its incomes other than the fund, minus its expenses. */
export async function shiftClosing(shift: Shift): Promise<ShiftClosing> {
  const fund = fundOf(shift);
  const openBalance = fund.value;
  const { incomes, expenses } = shiftTakings(await entriesOfShift(shift.id ?? -1));
  const closing: ShiftClosing = {
    openBalance,
    incomes,
    expenses,
    balance: openBalance + incomes - expenses,
  };
  if (fund.unreadable !== undefined) closing.unreadableFund = fund.unreadable;
  return closing;
}

/**
 * Closes a shift with the balance shown to the user and books its opening fund. The shift is
 * read again inside the transaction: a shift already closed (a second press) is left alone.
 * Returns whether this call closed it.
 */
export function closeShift(shiftId: number, closeBalance: number): Promise<boolean> {
  return db.transaction('rw', db.shifts, db.financialTransactions, async (tx) => {
    const shift = await db.shifts.get(shiftId);
    if (!shift || shift.status !== ShiftStatus.OPEN) return false;
    const now = new Date();
    const openBalance = fundOf(shift).value;
    if (openBalance > 0 && !(await hasOpeningFundEntry(shiftId))) {
      await bookOpeningFund(tx, shiftId, openBalance, now);
    }
    await db.shifts.update(shiftId, { closeDate: now, status: ShiftStatus.CLOSED, closeBalance });
    return true;
  });
}

/** The latest shifts, highest id first. */
export function latestShifts(limit = 10): Promise<Shift[]> {
  return db.shifts.orderBy('id').reverse().limit(limit).toArray();
}
