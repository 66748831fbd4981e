export type UserRole = 'OWNER' | 'CASHIER' | 'STOCK_MANAGER';

export type Sex = 'HOMME' | 'FEMME' | 'AUTRE';

/** An account (store `users`). `password` and `recoveryAnswer` hold stored credential forms. */
export interface User {
  id?: number;
  username: string;
  password: string;
  fullName: string;
  firstName?: string;
  lastName?: string;
  role: UserRole;
  sex?: Sex;
  cin?: string;
  cinIssuedAt?: Date;
  cinIssuedPlace?: string;
  phone?: string;
  phone2?: string;
  email?: string;
  hireDate?: Date;
  address?: string;
  recoveryQuestion: string;
  recoveryAnswer: string;
  createdAt: Date;
  updatedAt?: Date;
  mustChangeCredentials: boolean;
  profileComplete: boolean;
}
