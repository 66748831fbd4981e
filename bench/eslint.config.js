// No lint packages of its own: the front end's rules, run with the front end's eslint. What the
// benchmarks write under out/ (pages they build included) is output, not source.
import frontend from '../frontend/eslint.config.js';

export default [{ ignores: ['out'] }, ...frontend];
