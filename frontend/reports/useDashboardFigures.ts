// Live dashboard figures: one live query per figure, so a change of one range card or one
// store recomputes only the figures that read it. Each figure is undefined until first read.
import { useLiveQuery } from 'dexie-react-hooks';
import {
  customerDebt,
  recentSales,
  salesSums,
  stockFigures,
  stockValueAt,
} from './dashboardFigures';

export interface DashboardDays {
  day: string;
  salesRange: [string, string];
  profitRange: [string, string];
  stockRange: [string, string];
  debtRange: [string, string];
}

export function useDashboardFigures(days: DashboardDays) {
  const daySales = useLiveQuery(() => salesSums(days.day, days.day), [days.day]);
  const dayDebt = useLiveQuery(() => customerDebt(days.day, days.day, true), [days.day]);
  const stock = useLiveQuery(stockFigures, []);
  const [salesStart, salesEnd] = days.salesRange;
  const rangeSales = useLiveQuery(() => salesSums(salesStart, salesEnd), [salesStart, salesEnd]);
  const [profitStart, profitEnd] = days.profitRange;
  const rangeProfit = useLiveQuery(
    () => salesSums(profitStart, profitEnd),
    [profitStart, profitEnd],
  );
  const stockEnd = days.stockRange[1];
  const rangeStockValue = useLiveQuery(() => stockValueAt(stockEnd), [stockEnd]);
  const [debtStart, debtEnd] = days.debtRange;
  const rangeDebt = useLiveQuery(
    () => customerDebt(debtStart, debtEnd, false),
    [debtStart, debtEnd],
  );
  const latest = useLiveQuery(() => recentSales(10), []);

  return {
    todaySales: daySales?.amount,
    todayProfit: daySales?.profit,
    customerCredits: dayDebt,
    totalStockValue: stock?.value,
    rangeSales: rangeSales?.amount,
    rangeProfit: rangeProfit?.profit,
    rangeStockValue,
    rangeDebt,
    latest,
    lowStock: stock?.lowStock,
  };
}
