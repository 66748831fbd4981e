// The catalogue as the sales screen holds it. Reading every product again after each sale
// would cost more than the sale itself on a large catalogue, so the full list is read again
// only when products are added, removed or renamed (a live query over the name index's keys),
// and the screen's own sales patch the products they changed.
import { useLiveQuery } from 'dexie-react-hooks';
import { useCallback, useEffect, useState } from 'react';
import type { Product } from '../catalogue/records';
import { db } from '../database/db';

export function useSaleCatalogue(): {
  products: Product[] | undefined;
  applySold: (sold: readonly Product[]) => void;
} {
  const names = useLiveQuery(() => db.products.orderBy('name').keys(), []);
  const [products, setProducts] = useState<Product[]>();

  useEffect(() => {
    if (names === undefined) return;
    let current = true;
    void db.products
      .orderBy('name')
      .toArray()
      .then((list) => {
        if (current) setProducts(list);
      });
    return () => {
      current = false;
    };
  }, [names]);

  const applySold = useCallback((sold: readonly Product[]) => {
    const byId = new Map(sold.map((product) => [product.id, product]));
    setProducts((list) => list?.map((product) => byId.get(product.id) ?? product));
  }, []);

  return { products, applySold };
}
