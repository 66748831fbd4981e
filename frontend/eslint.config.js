import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';

// Each of these record kinds has one writer module: a write anywhere else (through `db.<store>`
// or `<transaction>.table('<store>')`) is refused, so that no new path can skip what the writer
// does (the journal's entries made in the caller's transaction, the accounts' credentials hashed).
const writeMethods = '/^(add|put|update|delete|bulkAdd|bulkPut|bulkUpdate|bulkDelete|clear)$/';
const oneWriter = [
  { store: 'financialTransactions', writer: 'cashbook/journal.ts' },
  { store: 'users', writer: 'accounts/accountStore.ts' },
];
const testFiles = ['**/*.test.ts', '**/*.test.tsx', '**/testing/**', 'test/**'];

function writesOf({ store, writer }) {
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
}

export default tseslint.config(
  { ignores: ['dist', 'node_modules'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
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
    files: ['**/*.{ts,tsx}'],
    ignores: [...oneWriter.map(({ writer }) => writer), ...testFiles],
    rules: { 'no-restricted-syntax': ['error', ...oneWriter.flatMap(writesOf)] },
  },
  ...oneWriter.map(({ writer }) => ({
    files: [writer],
    rules: {
      'no-restricted-syntax': [
        'error',
        ...oneWriter.filter((other) => other.writer !== writer).flatMap(writesOf),
      ],
    },
  })),
);
