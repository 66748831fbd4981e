import { useState } from 'react';

/** The values of a form, a setter per field that takes the new text, and a setter of them all. */
export function useFormValues<T extends object>(initial: () => T) {
  const [values, setValues] = useState<T>(initial);
  const set = (field: keyof T) => (value: string) =>
    setValues((current) => ({ ...current, [field]: value }));
  return [values, set, setValues] as const;
}
