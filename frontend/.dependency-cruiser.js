// The directions the front end's imports keep: pages → domain rules → database, never back,
// and no module that imports itself through others.
const pageFolders = '^(accounts|catalogue|credits|sales|reports|settings|frame|ui|shell)/';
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
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^dist/' },
    tsConfig: { fileName: 'tsconfig.json' },
    // Type-only imports count: they tie modules together just the same.
    tsPreCompilationDeps: true,
  },
};
