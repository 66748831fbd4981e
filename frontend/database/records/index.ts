// The record of every store, with the stored texts they use.
export * from './accounts';
export * from './activity';
export * from './catalogue';
export * from './credits';
export * from './journal';
export * from './sales';
export * from './settings';
