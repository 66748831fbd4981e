export { Refusal } from '../database/outcome';
