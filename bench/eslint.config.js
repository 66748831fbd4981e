// No lint packages of its own: the front end's rules, run with the front end's eslint.
export { default } from '../frontend/eslint.config.js';
