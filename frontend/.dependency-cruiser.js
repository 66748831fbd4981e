// The directions the front end's imports keep: pages → domain rules → database, never back;
// the frame composes the pages and the pages never reach the frame; shared UI parts know no
// page; rule modules stay free of React so that they run and are tested without a screen.
// The shell's command module sits below the database: it imports nothing of the front end, and
// the database asks it only whether the page runs inside the shell.
const pages = '^(accounts|catalogue|credits|sales|reports|settings)/';
const testFiles = '(\\.test\\.tsx?$|(^|/)testing/|^test/)';

// The top folders from the bottom up: a folder imports only folders of lower layers, never one of
// its own layer or above, so that no two folders can import each other. A new top folder takes
// its place here before it may import anything.
const layers = [
  ['shell'],
  ['database'],
  ['ui'],
  ['pdf', 'cashbook', 'accounts'],
  ['catalogue', 'credits'],
  ['sales'],
  ['reports', 'settings'],
  ['frame'],
];
// Test files are imported by nothing, so they cannot tie two folders together: a test may check
// a lower folder's module together with those above it. Shared test helpers (testing/) may not.
const testEntries = '(\\.test\\.tsx?$|^test/)';
const layered = layers.flat();

function layerRules() {
  return layers.flatMap((layer, index) =>
    layer.map((folder) => {
      const above = layers
        .slice(index)
        .flat()
        .filter((other) => other !== folder);
      return {
        name: `layer-${folder}`,
        comment: `${folder}/ imports only the folders below its layer (${layers
          .slice(0, index)
          .flat()
          .join(', ')}).`,
        severity: 'error',
        from: { path: `^${folder}/`, pathNot: testEntries },
        to: { path: `^(${above.join('|')})/` },
      };
    }),
  );
}

/** @type {import('dependency-cruiser').IConfiguration} */
export default {
  forbidden: [
    ...layerRules(),
    {
      name: 'layer-unknown-folder',
      comment: 'Every top folder has a layer in the list above.',
      severity: 'error',
      from: { path: '^[^/]+/', pathNot: `^(${layered.join('|')}|test|node_modules)/` },
      to: { pathNot: '^node_modules/' },
    },
    {
      name: 'no-cycle',
      comment: 'Modules that import each other, directly or through others.',
      severity: 'error',
      from: {},
      to: { circular: true },
    },
    {
      name: 'pages-never-import-frame',
      comment: 'The frame composes the pages; what pages share lives in ui/.',
      severity: 'error',
      from: { path: pages },
      to: { path: '^frame/' },
    },
    {
      // The layers keep every folder above ui/ out of it; the shell, below it, is kept out here.
      name: 'ui-imports-no-shell',
      comment: 'Shared UI parts draw and ask nothing of the shell.',
      severity: 'error',
      from: { path: '^ui/', pathNot: testFiles },
      to: { path: '^shell/' },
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
