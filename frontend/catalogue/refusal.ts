/** An action refused by a rule of the shop; its French message is meant for the user. */
export class Refusal extends Error {}
