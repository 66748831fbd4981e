import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { expect, test, vi } from 'vitest';
import { PageErrorBoundary } from '../ui/PageErrorBoundary';
import { lazyPage, loadingText, type PageProps } from './pageRegistry';

const props: PageProps = { onNavigate: () => {}, backupOnly: false, onUserUpdated: () => {} };
const Ready = () => <h1>Produits</h1>;

test('a page fetched ahead draws at its first drawing, with no loading text', async () => {
  const Page = lazyPage(
    () => Promise.resolve({ Ready }),
    (m) => m.Ready,
  );
  await Page.preload();
  render(<Page {...props} />);
  expect(screen.getByRole('heading', { name: 'Produits' })).toBeInTheDocument();
  expect(screen.queryByText(loadingText)).toBeNull();
});

test('a page mounted before its code is there loads it once and then draws', async () => {
  let arrive!: (module: { Ready: typeof Ready }) => void;
  const load = vi.fn(() => new Promise<{ Ready: typeof Ready }>((done) => (arrive = done)));
  const Page = lazyPage(load, (m) => m.Ready);
  render(<Page {...props} />);
  void Page.preload();
  expect(screen.getByText(loadingText)).toBeInTheDocument();
  await act(async () => arrive({ Ready }));
  expect(screen.getByRole('heading', { name: 'Produits' })).toBeInTheDocument();
  expect(load).toHaveBeenCalledTimes(1);
});

test('code that fails to load reaches the page error boundary, and a retry fetches it again', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const load = vi
    .fn<() => Promise<{ Ready: typeof Ready }>>()
    .mockRejectedValueOnce(new TypeError('Failed to fetch dynamically imported module'))
    .mockResolvedValue({ Ready });
  const Page = lazyPage(load, (m) => m.Ready);
  render(
    <PageErrorBoundary>
      <Page {...props} />
    </PageErrorBoundary>,
  );
  expect(await screen.findByRole('alert')).toBeInTheDocument();
  await userEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
  expect(await screen.findByRole('heading', { name: 'Produits' })).toBeInTheDocument();
  expect(load).toHaveBeenCalledTimes(2);
});
