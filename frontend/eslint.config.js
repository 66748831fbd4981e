import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import { fileURLToPath } from 'node:url';

// Each record kind has one writer module: a write anywhere else (through `db.<store>` or
// `<transaction>.table('<store>')`) is refused, so that no new path can skip what the writer
// does (the journal's entries made in the caller's transaction, the accounts' credentials hashed,
// a debt's effect on its contact's balance). Products are written by their form's module and,
// for their stock, by the stock writer; restore, reset and the schema upgrades replace whole
// stores and are left out.
const writers = {
  'accounts/accountStore.ts': ['users'],
  'cashbook/journal.ts': ['financialTransactions'],
  'cashbook/shifts.ts': ['shifts'],
  'catalogue/inventory.ts': ['manualInventories'],
  'catalogue/purchaseOrders.ts': ['purchaseOrders'],
  'catalogue/stockChanges.ts': ['stockMovements'],
  'credits/contacts.ts': ['contacts'],
  'credits/credits.ts': ['credits'],
  'database/activityLog.ts': ['activityLogs'],
  'sales/recordSale.ts': ['sales', 'saleItems'],
  'settings/shopConfig.ts': ['config'],
};
// The end-to-end tests and the benchmarks lint with this configuration too: they seed stores
// directly, so the one-writer rules hold for the front end's own files only.
const frontendDir = fileURLToPath(new URL('.', import.meta.url));
const writeMethods = '/^(add|put|update|delete|bulkAdd|bulkPut|bulkUpdate|bulkDelete|clear)$/';
const testFiles = ['**/*.test.ts', '**/*.test.tsx', '**/testing/**', 'test/**'];

function writesOf([writer, stores]) {
  return stores.flatMap((store) => {
    const message = `Only ${writer} writes the ${store} store.`;
    return [
      {
        selector: `CallExpression[callee.property.name=${writeMethods}][callee.object.property.name='${store}']`,
        message,
      },
      {
        selector: `CallExpression[callee.property.name=${writeMethods}][callee.object.callee.property.name='table'][callee.object.arguments.0.value='${store}']`,
        message,
      },
    ];
  });
}

/** The writes refused in a file: those of every store but the ones its own module writes. */
function oneWriterRules(ownWriter) {
  const others = Object.entries(writers).filter(([writer]) => writer !== ownWriter);
  return { 'no-restricted-syntax': ['error', ...others.flatMap(writesOf)] };
}

export default tseslint.config(
  { ignores: ['dist', 'node_modules'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    // Plain .mjs too: the benchmarks, linted with these rules, run in node and hand functions to
    // the page.
    files: ['**/*.{ts,tsx,js,mjs}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'warn',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  // One object per file set: a later object's `no-restricted-syntax` would replace an earlier one's.
  {
    basePath: frontendDir,
    files: ['**/*.{ts,tsx}'],
    ignores: [...Object.keys(writers), ...testFiles],
    rules: oneWriterRules(),
  },
  ...Object.keys(writers).map((writer) => ({
    basePath: frontendDir,
    files: [writer],
    rules: oneWriterRules(writer),
  })),
);
