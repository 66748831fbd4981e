import type { LucideIcon } from 'lucide-react';
import {
  ChartColumn,
  CircleUser,
  ClipboardList,
  CreditCard,
  History,
  LayoutDashboard,
  Package,
  ScrollText,
  Settings,
  ShoppingCart,
  UserCog,
  Users,
} from 'lucide-react';
import type { PageId } from '../accounts/users';

export interface NavItem {
  id: PageId;
  label: string;
  icon: LucideIcon;
}

/** Every page of the sidebar, in its order. */
export const navigationItems: readonly NavItem[] = [
  { id: 'dashboard', label: 'Tableau de Bord', icon: LayoutDashboard },
  { id: 'config', label: 'Configuration', icon: Settings },
  { id: 'personnel', label: 'Utilisateurs & Rôles', icon: UserCog },
  { id: 'contacts', label: 'Fournisseurs & Clients', icon: Users },
  { id: 'products', label: 'Produits', icon: Package },
  { id: 'shift', label: 'Recette (Ouverture/Fermeture)', icon: History },
  { id: 'pos', label: 'Vente Flash', icon: ShoppingCart },
  { id: 'credits', label: 'Dettes', icon: CreditCard },
  { id: 'accounting', label: 'Comptabilité', icon: ChartColumn },
  { id: 'inventory', label: 'Inventaire', icon: ClipboardList },
  { id: 'activity', label: "Journal d'activité", icon: ScrollText },
  { id: 'profile', label: 'Mon profil', icon: CircleUser },
];

/** The sidebar's entries for the allowed pages; all of them when none are given. */
export function visibleNavigationItems(allowed?: readonly PageId[]): readonly NavItem[] {
  if (!allowed || allowed.length === 0) return navigationItems;
  return navigationItems.filter((item) => allowed.includes(item.id));
}
