// A search box with its magnifier, for the lists that filter as the user types.
import { Search } from 'lucide-react';
import { fieldInputClass } from './fieldStyle';
import { mergeClassNames } from './mergeClassNames';

export function SearchField(props: {
  value: string;
  onChange: (text: string) => void;
  placeholder: string;
  /** Width and placement of the box in its row. */
  className?: string;
}) {
  return (
    <label className={mergeClassNames('relative', props.className)}>
      <Search
        size={16}
        className="absolute top-1/2 left-3 -translate-y-1/2 text-slate-400"
        aria-hidden
      />
      <input
        type="search"
        value={props.value}
        aria-label="Recherche"
        placeholder={props.placeholder}
        onChange={(event) => props.onChange(event.target.value)}
        className={mergeClassNames(fieldInputClass, 'pl-9')}
      />
    </label>
  );
}
