// The shift page: open a shift with its fund, close the open one with its cash balance.
import { useLiveQuery } from 'dexie-react-hooks';
import { CircleStop, History, Play, RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { formatDateTime, formatMoney } from '../database/format';
import { ShiftStatus } from '../database/enums';
import { readNumber } from '../database/readRecord';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';
import { alertDialog, confirmDialog } from '../ui/dialogs';
import { PageHeader } from '../ui/PageHeader';
import { NumberField } from '../ui/NumberField';
import { useSaveOnce } from '../ui/useSaveOnce';
import type { Shift } from '../database/records';
import {
  closeShift,
  currentOpenShift,
  latestShifts,
  openShift,
  readFund,
  shiftClosing,
  type ShiftClosing,
} from '../cashbook/shifts';

export function closingQuestion(closing: ShiftClosing): string {
  return [
    'Fermer la recette actuelle ?',
    '',
    `Fond initial : ${formatMoney(closing.openBalance)}`,
    ...(closing.unreadableFund === undefined
      ? []
      : [
          `Fond initial enregistré illisible (« ${closing.unreadableFund} ») : compté pour 0 et non porté au journal.`,
        ]),
    `Recettes hors fond : ${formatMoney(closing.incomes)}`,
    `Dépenses : ${formatMoney(closing.expenses)}`,
    `Solde de caisse calculé : ${formatMoney(closing.balance)}`,
  ].join('\n');
}

// The opening and closing buttons take the card's whole width.
const wideButton = 'flex w-full py-3 text-base';

export function ShiftPage() {
  // Wrapped, so that "no shift open" is told apart from "not read yet": the opening form must
  // not show, even briefly, while a shift is open.
  const openShiftState = useLiveQuery(async () => ({ record: await currentOpenShift() }), []);
  const openShiftRecord = openShiftState?.record;
  const history = useLiveQuery(() => latestShifts(10), []);
  const [fundText, setFundText] = useState('0');
  const saving = useSaveOnce();

  const runOnce = (action: () => Promise<void>) =>
    saving
      .run(action)
      .catch((error: unknown) => console.error('Recette : opération impossible', error));

  const onOpen = () =>
    runOnce(async () => {
      const fund = readFund(fundText);
      if (!fund.ok) {
        await alertDialog(fund.message);
        return;
      }
      const yes = await confirmDialog(
        `Confirmer l'ouverture de la recette pour aujourd'hui avec un fond de caisse de ${formatMoney(fund.value)} ?`,
      );
      if (!yes) return;
      await openShift(fund.value);
      setFundText('0');
    });

  const onClose = () =>
    runOnce(async () => {
      const shift = await currentOpenShift();
      if (shift?.id === undefined) return;
      const closing = await shiftClosing(shift);
      if (!(await confirmDialog(closingQuestion(closing)))) return;
      await closeShift(shift.id, closing.balance);
    });

  return (
    <div className="space-y-6">
      <PageHeader
        title="Gestion de Recette"
        line="Ouverture et fermeture de session de vente"
        classes={{ line: 'text-slate-500' }}
      >
        <History className="h-8 w-8 text-slate-400" aria-hidden />
      </PageHeader>

      <div className="grid gap-6 md:grid-cols-2">
        <Card className="p-6" aria-label="Statut">
          {openShiftState && (
            <>
              <h2 className="mb-4 flex items-center gap-2 text-lg font-bold text-slate-800">
                {openShiftRecord ? (
                  <CircleStop className="h-5 w-5 text-red-600" aria-hidden />
                ) : (
                  <Play className="h-5 w-5 text-green-600" aria-hidden />
                )}
                <span>Statut Actuel: </span>
                {openShiftRecord ? (
                  <span className="text-green-600">OUVERT</span>
                ) : (
                  <span className="text-red-600">FERMÉ</span>
                )}
              </h2>
              {openShiftRecord ? (
                <div className="space-y-4">
                  <div className="rounded-xl border border-green-200 bg-green-50 p-4 text-sm text-green-900">
                    <p>
                      Ouvert depuis: <strong>{formatDateTime(openShiftRecord.openDate)}</strong>
                    </p>
                    <p>
                      Fond de caisse initial:{' '}
                      <strong>{formatMoney(readNumber(openShiftRecord.openBalance))}</strong>
                    </p>
                  </div>
                  <Button
                    colour="red"
                    className={wideButton}
                    onClick={onClose}
                    disabled={saving.busy}
                  >
                    <CircleStop className="h-5 w-5" aria-hidden />
                    Fermer la Recette
                  </Button>
                </div>
              ) : (
                <div className="space-y-4">
                  <label
                    className="block text-sm font-semibold text-slate-700"
                    htmlFor="shift-fund"
                  >
                    Fond de caisse initial (Ar)
                  </label>
                  <NumberField
                    id="shift-fund"
                    value={fundText}
                    placeholder="0 Ar"
                    onChange={setFundText}
                    className="px-4 py-3 text-lg"
                  />
                  <Button
                    colour="green"
                    className={wideButton}
                    onClick={onOpen}
                    disabled={saving.busy}
                  >
                    <Play className="h-5 w-5" aria-hidden />
                    Ouvrir la Recette
                  </Button>
                </div>
              )}
            </>
          )}
        </Card>

        <Card className="p-6" aria-label="Historique Récent">
          <h2 className="mb-4 flex items-center gap-2 text-lg font-bold text-slate-800">
            <RefreshCw className="h-5 w-5 text-slate-500" aria-hidden />
            Historique Récent
          </h2>
          {history && history.length > 0 ? (
            <ul className="divide-y divide-slate-100">
              {history.map((shift) => (
                <ShiftRow key={shift.id} shift={shift} />
              ))}
            </ul>
          ) : (
            <p className="text-sm text-slate-500">Aucun historique disponible</p>
          )}
        </Card>
      </div>
    </div>
  );
}

function ShiftRow({ shift }: { shift: Shift }) {
  const isOpen = shift.status === ShiftStatus.OPEN;
  return (
    <li className="flex items-start justify-between gap-4 py-3 text-sm">
      <div>
        <p className="font-semibold text-slate-800">{formatDateTime(shift.openDate)}</p>
        <p className={isOpen ? 'text-green-600' : 'text-slate-500'}>
          {isOpen
            ? 'En cours'
            : `Fermé le ${shift.closeDate ? formatDateTime(shift.closeDate) : '?'}`}
        </p>
      </div>
      <div className="text-right">
        <p className="text-slate-600">
          Fond initial : {formatMoney(readNumber(shift.openBalance))}
        </p>
        {!isOpen && (
          <p className="font-bold text-slate-800">
            Solde clôturé : {formatMoney(readNumber(shift.closeBalance))}
          </p>
        )}
      </div>
    </li>
  );
}
