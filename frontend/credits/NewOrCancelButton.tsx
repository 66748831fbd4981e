import { Plus } from 'lucide-react';
import { Button, type ButtonColour } from '../ui/Button';
import { mergeClassNames } from '../ui/mergeClassNames';

/** The header button that opens a page's form ("Nouveau …") and reads "Annuler" while it is open. */
export function NewOrCancelButton(props: {
  open: boolean;
  colour: ButtonColour;
  label: string;
  onOpen: () => void;
  onCancel: () => void;
}) {
  return (
    <Button
      colour={props.open ? 'grey' : props.colour}
      className={mergeClassNames('shadow', props.open && 'bg-slate-200 text-slate-800')}
      onClick={props.open ? props.onCancel : props.onOpen}
    >
      {props.open ? (
        'Annuler'
      ) : (
        <>
          <Plus size={16} /> {props.label}
        </>
      )}
    </Button>
  );
}
