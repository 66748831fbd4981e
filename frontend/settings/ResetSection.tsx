import { useState } from 'react';
import { RotateCcw, Trash2, TriangleAlert } from 'lucide-react';
import { confirmAndReset } from './resetFlow';
import { Button } from '../ui/Button';
import { Card, CardTitle } from '../ui/Card';

/** The owner's last section: returns the application to its first installation. */
export function ResetSection() {
  const [resetting, setResetting] = useState(false);
  return (
    <Card surface="white" className="border-2 border-red-300 p-6">
      <div className="flex items-start gap-3">
        <Trash2 className="h-7 w-7 shrink-0 text-red-600" aria-hidden />
        <div>
          <CardTitle>Réinitialisation des données</CardTitle>
          <p className="text-sm text-slate-600">
            Supprimer toutes les données saisies et remettre l&apos;app à zéro
          </p>
        </div>
      </div>
      <div className="mt-4 flex gap-3 rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-900">
        <TriangleAlert className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
        <p>
          <strong>Action irréversible</strong>
          <br />
          Absolument <strong>toutes les données seront supprimées</strong> : ventes, produits,
          stocks, contacts, dettes, recettes, comptes utilisateurs{' '}
          <strong>et configuration de la boutique</strong>. L&apos;app redeviendra exactement comme
          lors de sa première installation.
        </p>
      </div>
      <Button
        colour="red"
        className="mt-4 flex px-5 py-3 text-base shadow-sm"
        disabled={resetting}
        onClick={() => void confirmAndReset(setResetting)}
      >
        <RotateCcw className="h-4 w-4" aria-hidden />
        {resetting ? 'Réinitialisation...' : 'Réinitialiser toutes les données'}
      </Button>
    </Card>
  );
}
