// The drag-region, dialog and link scripts that the shell injects, run in jsdom with a fake
// internals object that records the commands they send.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, beforeEach, expect, test } from 'vitest';
import { dragRegionAttribute } from './dragRegion';

const load = (name: string) =>
  readFileSync(resolve(import.meta.dirname, '../../src/scripts', name), 'utf8');

let commands: { key: string; args: unknown }[];

beforeAll(() => {
  Object.defineProperty(window, '__VELKARO_INTERNALS__', {
    configurable: true,
    value: {
      invoke: (key: string, args?: unknown) => {
        commands.push({ key, args });
        return Promise.reject('refused');
      },
    },
  });
  for (const script of ['drag_region.js', 'dialog.js', 'opener.js']) new Function(load(script))();
});

beforeEach(() => {
  commands = [];
  document.body.innerHTML = `
    <header id="bar" ${dragRegionAttribute}="true">
      <span id="title">VELKARO</span>
      <button id="close">x</button>
    </header>
    <div id="deep" ${dragRegionAttribute}="deep"><span id="inside">a</span><button id="deepButton">b</button></div>
    <div id="off" ${dragRegionAttribute}="false"><span id="offInner">c</span><div id="offDeep" ${dragRegionAttribute}="deep">c</div></div>
    <div id="plain" role="button"><span id="plainChild">d</span></div>
    <div id="bare" ${dragRegionAttribute}></div>
    <div ${dragRegionAttribute}="deep"><div id="focusable" tabindex="0">e</div><div id="unfocusable" tabindex="-1">f</div></div>`;
});

function press(id: string, init: MouseEventInit = {}) {
  const event = new MouseEvent('mousedown', {
    bubbles: true,
    cancelable: true,
    button: 0,
    detail: 1,
    ...init,
  });
  document.getElementById(id)!.dispatchEvent(event);
  return event;
}

test.each([
  ['bar', 'start_dragging'],
  ['title', null], // the bar only drags when it is itself pressed
  ['close', null],
  ['inside', 'start_dragging'],
  ['deepButton', null], // a button stops the search before its region is reached
  ['offInner', null],
  ['offDeep', 'start_dragging'], // the nearest marked element decides
  ['plainChild', null],
  ['bare', 'start_dragging'], // present without a value counts as "true"
  ['focusable', null],
  ['unfocusable', 'start_dragging'],
])('a press on #%s sends %s', (id, command) => {
  const event = press(id);
  expect(commands.map((c) => c.key)).toEqual(command ? [`plugin:window|${command}`] : []);
  expect(event.defaultPrevented).toBe(command !== null);
});

test('a double click maximises, a right button or a triple click does nothing', () => {
  press('bar', { detail: 2 });
  press('bar', { button: 2 });
  press('bar', { detail: 3 });
  expect(commands).toEqual([{ key: 'plugin:window|internal_toggle_maximize', args: undefined }]);
});

test('alert sends a message without waiting; confirm answers the promise of a refused command', async () => {
  expect(window.alert('Bonjour')).toBeUndefined();
  const answer = window.confirm('Sûr ?') as unknown as Promise<boolean>;
  await expect(answer).rejects.toBe('refused');
  expect(commands).toEqual([
    { key: 'plugin:dialog|message', args: { message: 'Bonjour' } },
    { key: 'plugin:dialog|confirm', args: { message: 'Sûr ?' } },
  ]);
});

test.each([
  [
    'a web link for a new window opens through the system',
    'https://example.org/',
    '_blank',
    {},
    true,
  ],
  ['a mail link for a new window', 'mailto:vente@example.org', '_blank', {}, true],
  ['a web link clicked with ctrl', 'https://example.org/', '', { ctrlKey: true }, true],
  ['a web link clicked with shift', 'https://example.org/', '', { shiftKey: true }, true],
  ['a plain web link', 'https://example.org/', '', {}, false],
  ['a new-window link with meta', 'https://example.org/', '_blank', { metaKey: true }, false],
  ['a new-window link with alt', 'https://example.org/', '_blank', { altKey: true }, false],
  ['a new-window link, middle button', 'https://example.org/', '_blank', { button: 1 }, false],
  ['a new-window link to page data', 'data:text/plain,x', '_blank', {}, false],
])('%s', (_name, href, target, init, opened) => {
  document.body.innerHTML = `<a id="link" href="${href}" target="${target}"><span id="label">x</span></a>`;
  const click = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
  document.getElementById('label')!.dispatchEvent(click);
  expect(click.defaultPrevented).toBe(opened);
  expect(commands).toEqual(opened ? [{ key: 'plugin:opener|open_url', args: { url: href } }] : []);
});

test('a link click the page has already handled is left alone', () => {
  document.body.innerHTML = '<a id="link" href="https://example.org/" target="_blank">x</a>';
  const link = document.getElementById('link')!;
  link.addEventListener('click', (event) => event.preventDefault());
  link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
  expect(commands).toEqual([]);
});
