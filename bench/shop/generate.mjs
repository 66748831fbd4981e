// Generates a realistic shop of three years straight into Chromium's IndexedDB, in the layout
// and record shapes of a chosen schema version, inside a persistent browser profile that later
// benchmarks reuse (same origin: see server.mjs).
import { launchProfile } from './browser.mjs';
import { layoutOf } from './layout.mjs';
import { serveBench } from './server.mjs';

export const shopDatabaseName = 'MorveloDbClean202607V2';

/** Runs in the page: writes the whole shop with raw IndexedDB. Must stay self-contained. */
async function writeShopInPage({ name, schemaVersion, layout, scale, seed }) {
  let state = seed >>> 0 || 1;
  const random = () => {
    // xorshift32: reproducible data for a given seed
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state / 4294967296;
  };
  const pick = (list) => list[Math.floor(random() * list.length)];
  const round2 = (n) => Math.round(n * 100) / 100;
  const has = (field, since) => schemaVersion >= since;

  const counts = {};
  let pending = {};
  let pendingCount = 0;
  const database = await new Promise((resolve, reject) => {
    const request = indexedDB.open(name, schemaVersion * 10);
    request.onupgradeneeded = () => {
      for (const [store, indexes] of Object.entries(layout)) {
        const objectStore = request.result.createObjectStore(store, {
          keyPath: 'id',
          autoIncrement: true,
        });
        for (const spec of indexes) {
          const field = spec.replace('&', '');
          objectStore.createIndex(field, field, {
            unique: spec.startsWith('&'),
          });
        }
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const flush = () => {
    const stores = Object.keys(pending).filter((s) => pending[s].length);
    if (!stores.length) return Promise.resolve();
    const tx = database.transaction(stores, 'readwrite', {
      durability: 'relaxed',
    });
    for (const store of stores) {
      const objectStore = tx.objectStore(store);
      for (const record of pending[store]) objectStore.put(record);
    }
    pending = {};
    pendingCount = 0;
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  };
  const add = async (store, record) => {
    (pending[store] ??= []).push(record);
    counts[store] = (counts[store] ?? 0) + 1;
    if (++pendingCount >= 20000) await flush();
  };
  const nextId = {};
  const id = (store) => (nextId[store] = (nextId[store] ?? 0) + 1);

  const day = 86400000;
  const end = Date.UTC(2026, 11, 16, 5, 0, 0);
  const start = end - 3 * 365 * day;

  // Accounts of an earlier build: clear credentials, which the application still accepts.
  const accounts = [
    ['gerant', 'OWNER', 'Gérant / Propriétaire'],
    ['caissier', 'CASHIER', 'Caissier / Caissière'],
    ['stock', 'STOCK_MANAGER', 'Gestionnaire de stock'],
  ];
  for (const [username, role, fullName] of accounts) {
    await add('users', {
      id: id('users'),
      username,
      password: `${username}-ancien`,
      fullName,
      role,
      recoveryQuestion: 'Code de récupération',
      recoveryAnswer: 'ancienne réponse',
      createdAt: new Date(start),
      mustChangeCredentials: false,
      profileComplete: true,
    });
  }
  await add('config', {
    id: id('config'),
    shopName: 'Grossiste Ambalavao',
    shopAddress: 'Lot 12 Tsaramandroso, Fianarantsoa',
    shopPhone: '034 12 345 67',
    shopNIF: '1234567890',
    shopSTAT: '46101 21 2019 0 01234',
    currency: 'Ar',
    logo: '',
    appBackgroundColor: '#40e0d0',
  });

  // Catalogue
  const families = [
    'Riz',
    'Huile',
    'Sucre',
    'Farine',
    'Savon',
    'Sel',
    'Café',
    'Lait',
    'Pâtes',
    'Haricot',
    'Bougie',
    'Allumettes',
    'Biscuit',
    'Eau',
    'Soda',
  ];
  const brands = [
    'Makalioka',
    'Tiko',
    'Sirama',
    'Jirama',
    'Star',
    'Socolait',
    'Kobama',
    'Lazan',
    'Vary Gasy',
    'Mamy',
  ];
  const productCount = Math.round(5000 * scale);
  const products = [];
  for (let i = 0; i < productCount; i++) {
    const bulk = random() < 0.3;
    const content = bulk ? pick([25, 50, 20, 12, 24]) : undefined;
    const buyPrice = round2(200 + random() * 20000);
    const entry = start + Math.floor(random() * 200) * day;
    const product = {
      id: id('products'),
      name: `${pick(families)} ${pick(brands)} ${i + 1}`,
      unit: 'autre',
      otherUnit: bulk ? pick(['KG', 'LITRE', 'PIÈCE']) : 'PIÈCE',
      buyPrice,
      sellPrice: round2(buyPrice * (1.1 + random() * 0.3)),
      currentStock: 0,
      lastUpdated: new Date(entry),
    };
    if (bulk) {
      product.purchaseUnit = pick(['SAC', 'BIDON', 'CARTON']);
      product.purchaseUnitQuantity = content;
      product.packageBuyPrice = round2(buyPrice * content);
    }
    // Earlier builds did not always write the entry date.
    if (has('entryDate', 8) || random() < 0.5) product.entryDate = new Date(entry);
    if (has('productType', 11)) {
      product.allowFractionSale = bulk;
      product.productType = '';
    }
    products.push(product);
  }
  const receive = async (product, at, quantity) => {
    const previous = product.currentStock;
    product.currentStock = Math.round((previous + quantity) * 1e6) / 1e6;
    await add('stockMovements', {
      id: id('stockMovements'),
      productId: product.id,
      userId: 3,
      date: new Date(at),
      quantityAdded: quantity,
      type: 'IN',
      previousStock: previous,
      newStock: product.currentStock,
      costPriceAtTime: product.buyPrice,
      sellPriceAtTime: product.sellPrice,
      comment: previous === 0 ? 'Stock initial' : `${quantity} unités reçues`,
    });
  };
  for (const product of products) await receive(product, product.lastUpdated.getTime(), 200);

  // Contacts
  const customerCount = Math.round(2000 * scale);
  const supplierCount = Math.round(200 * scale);
  const contacts = [];
  const firstNames = [
    'Rakoto',
    'Rasoa',
    'Rabe',
    'Randria',
    'Razafy',
    'Hery',
    'Fara',
    'Nirina',
    'Tiana',
    'Voahangy',
  ];
  for (let i = 0; i < customerCount + supplierCount; i++) {
    const supplier = i >= customerCount;
    contacts.push({
      id: id('contacts'),
      name: supplier
        ? `Fournisseur ${pick(brands)} ${i}`
        : `${pick(firstNames)} ${pick(firstNames)} ${i}`,
      type: supplier ? 'FOURNISSEUR' : 'CLIENT',
      phone: `03${Math.floor(random() * 10)} ${Math.floor(10 + random() * 89)} ${Math.floor(100 + random() * 899)} ${Math.floor(10 + random() * 89)}`,
      address: 'Antananarivo',
      balance: 0,
    });
  }

  const makeCredit = (contact, type, amount, at, description) => {
    const credit = {
      id: id('credits'),
      contactId: contact.id,
      type,
      amount,
      date: new Date(at),
      description,
    };
    const paidShare = random();
    const history = [];
    let remaining = amount;
    if (paidShare > 0.3) {
      const parts = 1 + Math.floor(random() * 3);
      for (let p = 0; p < parts && remaining > 0; p++) {
        const paid = p === parts - 1 && paidShare > 0.6 ? remaining : round2(remaining / 2);
        remaining = round2(remaining - paid);
        history.push({
          amount: paid,
          paymentDate: new Date(Math.min(end, at + (p + 1) * 7 * day)),
        });
      }
    }
    if (has('remainingAmount', 6)) {
      credit.amount = remaining;
      credit.remainingAmount = remaining;
      credit.originalAmount = amount;
      credit.paymentHistory = history;
      credit.status = remaining === 0 ? 'PAID' : history.length ? 'PARTIAL' : 'PENDING';
    } else {
      credit.status = remaining === 0 ? 'PAID' : 'OPEN';
    }
    if (random() < 0.5) credit.dueDate = new Date(at + 30 * day);
    contact.balance = round2(contact.balance + (type === 'CREDIT_CLIENT' ? remaining : -remaining));
    return { credit, history };
  };

  // Shifts, sales, lines, movements, credits and journal entries, day by day.
  const shiftCount = Math.round(1100 * scale);
  const saleCount = Math.round(300000 * scale);
  const creditTarget = Math.round(20000 * scale);
  const creditSaleShare = 0.05;
  let salesWritten = 0;
  let creditsWritten = 0;
  for (let s = 0; s < shiftCount; s++) {
    const openAt = start + Math.floor((s * (end - start)) / shiftCount);
    const shiftId = id('shifts');
    const last = s === shiftCount - 1;
    const openBalance = pick([0, 20000, 50000, 100000]);
    let income = 0;
    const salesHere = Math.round(((s + 1) * saleCount) / shiftCount) - salesWritten;
    for (let k = 0; k < salesHere; k++) {
      const at = openAt + Math.floor((k / salesHere) * 10 * 3600000);
      const saleId = id('sales');
      const lineCount = 1 + Math.floor(random() * 5);
      const chosen = new Set();
      let total = 0;
      let profit = 0;
      for (let l = 0; l < lineCount; l++) {
        const product = products[Math.floor(random() * products.length)];
        if (chosen.has(product.id)) continue;
        chosen.add(product.id);
        const quantity =
          product.otherUnit === 'PIÈCE'
            ? 1 + Math.floor(random() * 4)
            : 0.5 + Math.floor(random() * 8) / 2;
        if (product.currentStock < quantity) await receive(product, at - 60000, 200);
        const lineProfit = quantity * (product.sellPrice - product.buyPrice);
        total += quantity * product.sellPrice;
        profit += lineProfit;
        await add('saleItems', {
          id: id('saleItems'),
          saleId,
          productId: product.id,
          quantity,
          priceAtSale: product.sellPrice,
          costAtSale: product.buyPrice,
          profitAtSale: lineProfit,
        });
        const previous = product.currentStock;
        product.currentStock = Math.round((previous - quantity) * 1e6) / 1e6;
        await add('stockMovements', {
          id: id('stockMovements'),
          productId: product.id,
          userId: 2,
          date: new Date(at),
          quantityAdded: -quantity,
          type: 'OUT',
          previousStock: previous,
          newStock: product.currentStock,
          costPriceAtTime: product.buyPrice,
          sellPriceAtTime: product.sellPrice,
          comment: `Vente flash #${saleId}`,
        });
      }
      const isCredit = random() < creditSaleShare;
      const customer =
        isCredit || random() < 0.2 ? contacts[Math.floor(random() * customerCount)] : undefined;
      const sale = {
        id: saleId,
        date: new Date(at),
        totalAmount: total,
        totalProfit: profit,
        paymentMethod: random() < 0.7 ? 'ESPECE' : 'MOBILE_MONEY',
        paymentDate: new Date(at),
        isCredit,
        shiftId,
        createdByUserId: 2,
      };
      if (customer) sale.customerId = customer.id;
      if (has('isSpecialCustomerProfit', 7)) sale.isSpecialCustomerProfit = false;
      await add('sales', sale);
      if (isCredit) {
        const { credit, history } = makeCredit(
          customer,
          'CREDIT_CLIENT',
          total,
          at,
          `Vente à crédit #${saleId}`,
        );
        await add('credits', credit);
        creditsWritten++;
        for (const payment of history) {
          await add('financialTransactions', {
            id: id('financialTransactions'),
            date: payment.paymentDate,
            type: 'RECETTE',
            amount: payment.amount,
            category: 'CREDIT_REGLEMENT',
            description: `Règlement dette individuelle — ${customer.name}`,
            referenceId: credit.id,
            referenceType: 'credit',
            shiftId,
          });
        }
      } else {
        income += total;
        await add('financialTransactions', {
          id: id('financialTransactions'),
          date: new Date(at),
          type: 'RECETTE',
          amount: total,
          category: 'VENTE',
          description: `Vente flash #${saleId}`,
          referenceId: saleId,
          referenceType: 'sale',
          shiftId,
        });
      }
    }
    salesWritten += salesHere;
    // Debts typed on the credits page fill up to the credit total, spread over the shifts.
    while (creditsWritten < Math.round(((s + 1) * creditTarget) / shiftCount)) {
      const supplier = random() < 0.4;
      const contact = supplier
        ? contacts[customerCount + Math.floor(random() * supplierCount)]
        : contacts[Math.floor(random() * customerCount)];
      const type = supplier ? 'CREDIT_FOURNISSEUR' : 'CREDIT_CLIENT';
      const amount = round2(5000 + random() * 500000);
      const { credit } = makeCredit(contact, type, amount, openAt + 3600000, 'Dette saisie');
      await add('credits', credit);
      creditsWritten++;
    }
    const shift = {
      id: shiftId,
      openDate: new Date(openAt),
      openBalance,
      status: last ? 'OUVERT' : 'FERME',
    };
    if (!last) {
      shift.closeDate = new Date(openAt + 10 * 3600000);
      shift.closeBalance = openBalance + income;
      if (openBalance > 0) {
        await add('financialTransactions', {
          id: id('financialTransactions'),
          date: shift.closeDate,
          type: 'RECETTE',
          amount: openBalance,
          category: 'FOND_CAISSE_INITIAL',
          description: `Fond de caisse initial — recette #${shiftId}`,
          referenceId: shiftId,
          referenceType: 'SHIFT_OPENING_BALANCE',
          shiftId,
        });
      }
    }
    await add('shifts', shift);
  }
  for (const product of products) await add('products', product);
  for (const contact of contacts) await add('contacts', contact);

  for (let m = 0; m < 36; m++) {
    const at = start + m * 30 * day;
    const inventory = {
      id: id('manualInventories'),
      date: new Date(at),
      title: `Inventaire mensuel ${m + 1}`,
      responsible: 'Rasoa',
      reason: 'Contrôle',
      notes: '',
      items: Array.from({ length: 30 }, () => {
        const product = pick(products);
        const theoretical = Math.floor(random() * 200);
        return {
          productName: product.name,
          theoreticalQuantity: theoretical,
          countedQuantity: theoretical - Math.floor(random() * 3),
          observation: '',
        };
      }),
    };
    if (has('createdAt', 9) || random() < 0.5) inventory.createdAt = new Date(at);
    await add('manualInventories', inventory);
  }
  if (schemaVersion >= 11) {
    for (let i = 0; i < Math.round(500 * scale); i++) {
      const items = Array.from({ length: 5 }, () => {
        const product = pick(products);
        const quantity = 1 + Math.floor(random() * 20);
        return {
          productId: product.id,
          name: product.name,
          unit: product.otherUnit,
          quantity,
          unitPrice: product.buyPrice,
          total: quantity * product.buyPrice,
        };
      });
      const at = start + Math.floor(random() * (end - start));
      await add('purchaseOrders', {
        id: id('purchaseOrders'),
        supplierId: contacts[customerCount + Math.floor(random() * supplierCount)].id,
        orderDate: new Date(at - (at % day)),
        status: 'BROUILLON',
        notes: '',
        items,
        total: items.reduce((sum, item) => sum + item.total, 0),
        createdByUserId: 1,
        createdAt: new Date(at),
      });
    }
    for (let i = 0; i < Math.round(20000 * scale); i++) {
      await add('activityLogs', {
        id: id('activityLogs'),
        userId: 1 + Math.floor(random() * 3),
        action: pick(['CREATE', 'UPDATE', 'STOCK_IN']),
        module: pick(['PRODUITS', 'VENTES']),
        description: 'Entrée générée',
        createdAt: new Date(start + Math.floor(random() * (end - start))),
      });
    }
  }
  await flush();
  database.close();
  return counts;
}

/**
 * Builds the shop into `profileDir` (a Chromium profile folder, created when missing) at
 * `schemaVersion` (5 to 11). `scale` 1 gives about 5,000 products, 300,000 sales, 900,000 sale
 * lines, 20,000 credits and 1,100 shifts. Returns the record counts and the time taken.
 */
export async function buildShop({ profileDir, schemaVersion = 11, scale = 1, seed = 20260717 }) {
  const server = await serveBench();
  const context = await launchProfile(profileDir);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(`${server.origin}/blank`);
    await page.evaluate(
      (name) =>
        new Promise((resolve) => {
          const request = indexedDB.deleteDatabase(name);
          request.onsuccess = request.onerror = request.onblocked = () => resolve();
        }),
      shopDatabaseName,
    );
    const started = performance.now();
    const counts = await page.evaluate(writeShopInPage, {
      name: shopDatabaseName,
      schemaVersion,
      layout: layoutOf(schemaVersion),
      scale,
      seed,
    });
    return { counts, seconds: (performance.now() - started) / 1000 };
  } finally {
    await context.close();
    await server.close();
  }
}
