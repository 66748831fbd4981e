// The directions the front end's imports keep: pages → domain rules → database, never back;
// the frame composes the pages and the pages never reach the frame; shared UI parts know no
// page; rule modules stay free of React so that they run and are tested without a screen.
const pageFolders = '^(accounts|catalogue|credits|sales|reports|settings|frame|ui|shell)/';
const pages = '^(accounts|catalogue|credits|sales|reports|settings)/';
const testFiles = '(\\.test\\.tsx?$|(^|/)testing/|^test/)';

/** @type {import('dependency-cruiser').IConfiguration} */
export default {
  forbidden: [
    {
      name: 'no-cycle',
      comment: 'Modules that import each other, directly or through others.',
      severity: 'error',
      from: {},
      to: { circular: true },
    },
    {
      name: 'database-imports-no-page',
      comment: 'The database holds every record type and is given what it needs from outside.',
      severity: 'error',
      from: { path: '^database/', pathNot: testFiles },
      to: { path: pageFolders },
    },
    {
      name: 'pages-never-import-frame',
      comment: 'The frame composes the pages; what pages share lives in ui/.',
      severity: 'error',
      from: { path: pages },
      to: { path: '^frame/' },
    },
    {
      name: 'ui-imports-no-page',
      comment: 'Shared UI parts serve every page and so know none of them.',
      severity: 'error',
      from: { path: '^ui/', pathNot: testFiles },
      to: { path: '^(accounts|catalogue|credits|sales|reports|settings|frame|shell)/' },
    },
    {
      name: 'rule-modules-import-no-react',
      comment: 'Business rules are plain TypeScript; hooks live in files named use*.ts.',
      severity: 'error',
      from: {
        path: '\\.ts$',
        pathNot: ['^ui/', '(^|/)use[A-Z][^/]*\\.ts$', testFiles],
      },
      to: { path: 'node_modules/(react|react-dom|dexie-react-hooks)/' },
    },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^dist/' },
    tsConfig: { fileName: 'tsconfig.json' },
    // Type-only imports count: they tie modules together just the same.
    tsPreCompilationDeps: true,
  },
};
