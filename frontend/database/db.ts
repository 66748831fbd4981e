import { ShopDatabase } from './ShopDatabase';
import { requestPersistentStorage } from './persistence';

/** The one database instance shared by every page. */
export const db = new ShopDatabase();

db.on('ready', () => {
  void requestPersistentStorage();
});
