// Every test file gets a fresh in-memory IndexedDB and a clean local storage.
import 'fake-indexeddb/auto';
import '@testing-library/jest-dom/vitest';
