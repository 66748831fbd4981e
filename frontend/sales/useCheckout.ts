// The basket and the customer and payment details of the sale being made, and its recording.
import { useCallback, useMemo, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import type { Contact, Product } from '../database/records';
import { PaymentMethod } from '../database/enums';
import { alertDialog } from '../ui/dialogs';
import {
  addProductToBasket,
  addRefusalMessage,
  adjustBasketQuantity,
  removeFromBasket,
  setBasketQuantity,
  setQuantityFromAmount,
  type Basket,
} from './basket';
import type { BasketActions } from './BasketPanel';
import { recordSale, type RecordedSale } from './recordSale';

/** What the customer and payment panel holds, as typed. */
export interface SaleDetails {
  /** The registered customer's id as the select gives it, or '' for a walk-in customer. */
  customerChoice: string;
  walkInName: string;
  walkInPhone: string;
  walkInAddress: string;
  paymentMethod: PaymentMethod;
  paymentRef: string;
  isCredit: boolean;
  dueDay: string;
}

const blankDetails: SaleDetails = {
  customerChoice: '',
  walkInName: '',
  walkInPhone: '',
  walkInAddress: '',
  paymentMethod: PaymentMethod.CASH,
  paymentRef: '',
  isCredit: false,
  dueDay: '',
};

export type SetSaleDetail = <K extends keyof SaleDetails>(field: K, value: SaleDetails[K]) => void;

export interface Checkout {
  basket: Basket;
  basketActions: BasketActions;
  addProduct: (product: Product) => void;
  details: SaleDetails;
  setDetail: SetSaleDetail;
  /** True while a sale is being recorded: the button waits. */
  recording: boolean;
  record: () => Promise<void>;
}

/**
 * `onRecorded` runs as soon as the sale is stored (the screen shows it at once); the form is
 * cleared at the same moment, except for the payment method, which the cashier keeps.
 */
export function useCheckout(
  customers: readonly Contact[] | undefined,
  onRecorded: (stored: RecordedSale) => void,
): Checkout {
  const [basket, setBasket] = useState<Basket>([]);
  const [details, setDetails] = useState<SaleDetails>(blankDetails);
  const [recording, setRecording] = useState(false);
  const recordingRef = useRef(false);

  // The handlers keep their identity from one drawing to the next, so that the product cards
  // and the fields that receive them are not drawn again when the basket or a field changes.
  const setDetail: SetSaleDetail = useCallback(
    (field, value) => setDetails((current) => ({ ...current, [field]: value })),
    [],
  );

  const basketNow = useRef(basket);
  basketNow.current = basket;
  const addProduct = useCallback((product: Product) => {
    const result = addProductToBasket(basketNow.current, product);
    if (result.refusal) {
      void alertDialog(addRefusalMessage(product, result.refusal));
      return;
    }
    basketNow.current = result.basket;
    setBasket(result.basket);
  }, []);

  const basketActions: BasketActions = useMemo(
    () => ({
      remove: (productId) => setBasket((current) => removeFromBasket(current, productId)),
      setQuantity: (productId, value) =>
        setBasket((current) => setBasketQuantity(current, productId, value)),
      adjust: (product, step) =>
        setBasket((current) => adjustBasketQuantity(current, product, step)),
      fromAmount: (product, amount) =>
        setBasket((current) => setQuantityFromAmount(current, product, amount)),
    }),
    [],
  );

  function clearForm() {
    setBasket([]);
    setDetails((current) => ({ ...blankDetails, paymentMethod: current.paymentMethod }));
  }

  async function record() {
    // A second press while the first is being recorded must not sell the basket twice.
    if (recordingRef.current) return;
    recordingRef.current = true;
    setRecording(true);
    try {
      const showSale = (stored: RecordedSale) => {
        // Drawn at once, in the task that learns the sale is stored: not after the screen's
        // live reads, which the same storing sets off, have each had their turn.
        flushSync(() => {
          onRecorded(stored);
          // Cleared as soon as the sale is stored: a failed log entry must not leave the basket
          // ready to be sold a second time, and the cashier need not wait for the log.
          clearForm();
        });
      };
      const { customerChoice, ...typed } = details;
      const outcome = await recordSale(
        {
          basket,
          customerId: customerChoice === '' ? undefined : Number(customerChoice),
          ...typed,
          customers,
        },
        showSale,
      );
      if (!outcome.ok) await alertDialog(outcome.message);
    } finally {
      recordingRef.current = false;
      setRecording(false);
    }
  }

  return { basket, basketActions, addProduct, details, setDetail, recording, record };
}
