import { fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { DateField } from './DateField';

function Form({ start = '' }: { start?: string }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <DateField label="Échéance" value={value} onChange={setValue} min="2026-12-02" />
      <output data-testid="value">{value}</output>
      <button type="button" onClick={() => setValue('')}>
        Vider
      </button>
    </>
  );
}

const value = () => screen.getByTestId('value').textContent;

describe('DateField', () => {
  it('reads a day typed jj/mm/aaaa and marks a text that is no day', () => {
    render(<Form />);
    const field = screen.getByLabelText('Échéance');
    fireEvent.change(field, { target: { value: '17/12/2026' } });
    expect(value()).toBe('2026-12-17');
    expect(field).not.toHaveAttribute('aria-invalid');

    // The form is handed the text itself: not a day, and not an empty field either.
    fireEvent.change(field, { target: { value: '30/02/2026' } });
    expect(value()).toBe('30/02/2026');
    expect(field).toHaveValue('30/02/2026');
    expect(field).toHaveAttribute('aria-invalid', 'true');

    fireEvent.change(field, { target: { value: '1/1/2027' } });
    fireEvent.blur(field);
    expect(field).toHaveValue('01/01/2027');
    expect(value()).toBe('2027-01-01');
  });

  it('picks a day from a French calendar that starts on Monday', () => {
    render(<Form start="2026-12-17" />);
    expect(screen.getByLabelText('Échéance')).toHaveValue('17/12/2026');
    fireEvent.click(screen.getByRole('button', { name: 'Choisir une date' }));

    const calendar = screen.getByRole('dialog', { name: 'Calendrier' });
    expect(calendar).toHaveTextContent('décembre 2026');
    const headers = within(calendar)
      .getAllByRole('columnheader')
      .map((cell) => cell.textContent);
    expect(headers).toEqual(['lun.', 'mar.', 'mer.', 'jeu.', 'ven.', 'sam.', 'dim.']);
    expect(within(calendar).getByRole('button', { name: '1 décembre 2026' })).toBeDisabled();

    fireEvent.click(within(calendar).getByRole('button', { name: 'Mois suivant' }));
    fireEvent.click(within(calendar).getByRole('button', { name: '5 janvier 2027' }));
    expect(value()).toBe('2027-01-05');
    expect(screen.getByLabelText('Échéance')).toHaveValue('05/01/2027');
    expect(screen.queryByRole('dialog', { name: 'Calendrier' })).toBeNull();
  });

  it('shows what the form sets: a text it held (two swapped dates), then nothing', () => {
    render(<Form start="31/02/2026" />);
    const field = screen.getByLabelText('Échéance');
    expect(field).toHaveValue('31/02/2026');
    expect(field).toHaveAttribute('aria-invalid', 'true');
    fireEvent.click(screen.getByRole('button', { name: 'Vider' }));
    expect(field).toHaveValue('');
    expect(field).not.toHaveAttribute('aria-invalid');
  });
});
