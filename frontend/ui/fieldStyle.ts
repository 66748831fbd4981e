// The look of the form inputs that the shared fields draw.

export const fieldInputClass =
  'w-full rounded-xl border border-slate-300 px-3 py-2 text-sm text-slate-900 outline-none focus:border-blue-500 focus:ring-2 focus:ring-blue-100 read-only:bg-slate-100 disabled:bg-slate-100';

/** Added to an input whose text does not read as what the field asks for. */
export const fieldInvalidClass = 'border-red-400 focus:border-red-500 focus:ring-red-100';

export const fieldLabelClass = 'text-xs font-bold tracking-wide text-slate-600';
