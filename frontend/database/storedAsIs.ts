// Reading a stored database as it is, before the application opens it: an absent database is
// not created and an older one is not upgraded, whatever version this build declares.

/**
 * Opens the stored database `name` at its own version, hands it to `read` and closes it once
 * the transactions `read` started are done. Gives `absent` when there is no such database.
 */
export function readStoredAsIs<T>(
  factory: IDBFactory,
  name: string,
  read: (database: IDBDatabase) => T | PromiseLike<T>,
  absent: T,
): Promise<T> {
  return new Promise((resolve, reject) => {
    const request = factory.open(name);
    // An opening without a version creates an absent database: that creation is aborted.
    request.onupgradeneeded = () => request.transaction?.abort();
    request.onerror = (event) => {
      if (request.error?.name === 'AbortError') {
        event.preventDefault();
        resolve(absent);
      } else reject(request.error);
    };
    request.onsuccess = () => {
      const database = request.result;
      try {
        resolve(read(database));
      } catch (error) {
        reject(error);
      } finally {
        database.close();
      }
    };
  });
}

/** What a request of a stored database gives, once it succeeds. */
export function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
