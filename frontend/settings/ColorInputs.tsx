import type { ReactNode } from 'react';
import { Button } from '../ui/Button';
import { fieldInputClass, fieldLabelClass } from '../ui/fieldStyle';
import { defaultBackgroundColor, isValidColorCode } from './shopConfig';
import { announceBackgroundColor, isColorCodeEdit } from './shopConfigForm';

/**
 * The colour chooser, the colour-code field, the button back to the default colour and the
 * colour strip. Each complete code is announced to the frame as it is chosen (live preview).
 */
export function ColorInputs({
  color,
  onColor,
  resetLabel,
  chooserLabel,
  codeLabel,
  children,
}: {
  color: string;
  onColor: (color: string) => void;
  resetLabel: string;
  chooserLabel?: string;
  codeLabel?: string;
  children?: ReactNode;
}) {
  const preview = (code: string) => {
    onColor(code);
    announceBackgroundColor(code);
  };
  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-end gap-3">
        <label className="flex flex-col gap-1">
          {chooserLabel && <span className={fieldLabelClass}>{chooserLabel}</span>}
          <input
            type="color"
            aria-label={chooserLabel ?? 'Couleur de fond'}
            value={isValidColorCode(color) ? color.toLowerCase() : defaultBackgroundColor}
            onChange={(event) => preview(event.target.value)}
            className="h-11 w-16 cursor-pointer rounded-lg border border-slate-300 bg-white p-1"
          />
        </label>
        <label className="flex min-w-40 flex-1 flex-col gap-1">
          {codeLabel && <span className={fieldLabelClass}>{codeLabel}</span>}
          <input
            type="text"
            aria-label={codeLabel ?? 'Code couleur'}
            placeholder="#40e0d0"
            value={color}
            spellCheck={false}
            onChange={(event) => {
              if (isColorCodeEdit(event.target.value)) preview(event.target.value);
            }}
            className={`${fieldInputClass} font-mono`}
          />
        </label>
        {children}
        <Button
          colour="grey"
          className="border border-slate-300"
          onClick={() => preview(defaultBackgroundColor)}
        >
          {resetLabel}
        </Button>
      </div>
      <div
        role="img"
        aria-label="Aperçu de la couleur de fond"
        data-color={color}
        className="h-8 w-full rounded-xl border border-slate-200"
        style={{ backgroundColor: isValidColorCode(color) ? color : undefined }}
      />
    </div>
  );
}
