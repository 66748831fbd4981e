// The command channel of the real executable: round trips, refusals, both transports,
// the save dialog followed by a file write, and the browser-download fallback.
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { Display, Shell, makeUserFolders } from './harness';
import { snoopInvokeKey } from './hostile';

let display: Display;
let shell: Shell;
let folders: Record<string, string>;
let elsewhere: string;

beforeAll(async () => {
  display = await Display.start();
  folders = makeUserFolders();
  // Outside every application folder: only a dialog answer makes it writable.
  elsewhere = join(folders.HOME, 'Documents');
  mkdirSync(elsewhere);
  shell = await Shell.launch({
    display,
    folders,
    dialogAnswers: [
      'cancel',
      join(elsewhere, 'Facture n°7.pdf'),
      join(elsewhere, 'sauvegarde.json'),
    ],
  });
  await shell.waitForPage();
});

afterAll(async () => {
  shell?.dispose();
  await display?.stop();
});

/** Has the page download a PDF it made, as its fallback does; where it lands, once filled. */
async function downloadFromPage(name: string, text: string): Promise<string> {
  await shell.evaluate(`
    const link = document.createElement('a');
    link.href = URL.createObjectURL(
      new Blob([${JSON.stringify(text)}], { type: 'application/pdf' }));
    link.download = ${JSON.stringify(name)};
    document.body.appendChild(link);
    link.click();
    link.remove();`);
  const target = join(folders.HOME, 'Downloads', name);
  // The file is made empty first, to hold its name, then filled.
  const filled = () => existsSync(target) && statSync(target).size > 0;
  const deadline = Date.now() + 10_000;
  while (!filled() && Date.now() < deadline) await new Promise((done) => setTimeout(done, 100));
  return target;
}

describe('round trips and refusals', () => {
  test('a granted window command answers', async () => {
    await expect(shell.command('plugin:window|is_maximized', { label: 'main' })).resolves.toEqual({
      ok: true,
      value: false,
    });
  });

  test.each([
    [
      'plugin:dialog|confirm',
      { message: 'Sûr ?' },
      'Command plugin:dialog|confirm not allowed by ACL',
    ],
    [
      'plugin:window|set_title',
      { label: 'main', value: 'x' },
      'Command plugin:window|set_title not allowed by ACL',
    ],
    ['plugin:fs|remove', { path: '/tmp/x' }, 'Command plugin:fs|remove not allowed by ACL'],
    [
      'plugin:opener|open_path',
      { path: '/tmp' },
      'Command plugin:opener|open_path not allowed by ACL',
    ],
  ])('%s is refused with its text', async (key, args, text) => {
    await expect(shell.command(key, args)).resolves.toEqual({
      ok: false,
      error: text,
    });
  });

  test("the page's yes/no question becomes a refused promise", async () => {
    const outcome = await shell.evaluate<string>(`
      const answer = window.confirm('Supprimer ?');
      try { await answer; return 'settled'; } catch (e) { return String(e instanceof Error ? e.message : e); }`);
    expect(outcome).toBe('Command plugin:dialog|confirm not allowed by ACL');
  });

  test('a request with a wrong invoke key gets no answer at all', async () => {
    const outcome = await shell.evaluate<string>(`
      const request = fetch('velkaro://app/ipc/' + encodeURIComponent('plugin:window|is_maximized'), {
        method: 'POST', body: '{"label":"main"}',
        headers: { 'Content-Type': 'application/json', 'Ipc-Callback': '1', 'Ipc-Error': '2',
                   'Ipc-Invoke-Key': 'AAAAAAAAAAAAAAAAAAAA' } });
      const timeout = new Promise((done) => setTimeout(() => done('no answer'), 1500));
      return Promise.race([request.then(() => 'answered', () => 'failed'), timeout]);`);
    expect(outcome).toBe('no answer');
    expect(shell.output.join('')).toMatch(/invoke key/i);
  });

  test('two calls sent at once are answered independently', async () => {
    const answers = await shell.evaluate<unknown[]>(`
      const internals = window.__VELKARO_INTERNALS__;
      return Promise.all([
        internals.invoke('plugin:app|name'),
        internals.invoke('plugin:window|is_maximized', { label: 'main' }),
        internals.invoke('plugin:app|version'),
      ]);`);
    expect(answers).toEqual(['VELKARO', false, '1.1.0']);
  });
});

describe('files', () => {
  test('a path typed by the page outside the application folders is refused', async () => {
    const path = join(elsewhere, 'libre.txt');
    const outcome = await shell.command('plugin:fs|write_text_file', [104, 105], {
      path: encodeURIComponent(path),
    });
    expect(outcome).toEqual({ ok: false, error: `forbidden path: ${path}` });
    expect(existsSync(path)).toBe(false);
  });

  test("the web view's own data folder is refused although the local data folder is allowed", async () => {
    const localData = readdirSync(folders.XDG_DATA_HOME).map((id) =>
      join(folders.XDG_DATA_HOME, id),
    );
    expect(localData).toHaveLength(1);
    const inside = join(localData[0], 'webview', 'x.txt');
    const outcome = await shell.command('plugin:fs|read_text_file', {
      path: inside,
    });
    expect(outcome.ok).toBe(false);
    expect(outcome.error).toMatch(/^forbidden path: /);
  });

  test('a cancelled save answers null; the chosen path can then be written at once', async () => {
    const save = () =>
      shell.command('plugin:dialog|save', {
        options: {
          defaultPath: 'Facture n°7.pdf',
          filters: [{ name: 'Document PDF', extensions: ['pdf'] }],
        },
      });
    await expect(save()).resolves.toEqual({ ok: true, value: null });
    const chosen = await save();
    const path = join(elsewhere, 'Facture n°7.pdf');
    expect(chosen).toEqual({ ok: true, value: path });

    const written = await shell.evaluate<unknown>(`
      const bytes = new TextEncoder().encode('%PDF-1.7 test');
      await window.__VELKARO_INTERNALS__.invoke('plugin:fs|write_file', bytes,
        { headers: { path: encodeURIComponent(${JSON.stringify(path)}) } });
      return 'written';`);
    expect(written).toBe('written');
    expect(readFileSync(path, 'utf8')).toBe('%PDF-1.7 test');

    const read = await shell.evaluate<string>(`
      const bytes = await window.__VELKARO_INTERNALS__.invoke('plugin:fs|read_text_file',
        { path: ${JSON.stringify(path)} });
      return new TextDecoder().decode(bytes);`);
    expect(read).toBe('%PDF-1.7 test');

    const log = readFileSync(shell.dialogLog, 'utf8')
      .trim()
      .split('\n')
      .map((line) => JSON.parse(line));
    expect(log[1]).toMatchObject({
      kind: 'save',
      defaultPath: 'Facture n°7.pdf',
      filters: [{ name: 'Document PDF', extensions: ['pdf'] }],
    });
  });

  test('only documents the page itself made are downloaded, never a data: frame or link', async () => {
    const attempts = [
      // A frame whose document is data: the page never shows nor saves it.
      `const frame = document.createElement('iframe');
       frame.src = 'data:application/octet-stream;base64,SGVsbG8=';
       document.body.appendChild(frame);`,
      // A data: frame that makes a document of its own and asks to save it.
      `const frame = document.createElement('iframe');
       frame.src = 'data:text/html,<script>const a = document.createElement("a");' +
         'a.href = URL.createObjectURL(new Blob(["x"])); a.download = "cadre.bin";' +
         'document.body.appendChild(a); a.click();<\\/script>';
       document.body.appendChild(frame);`,
      // Links that ask for a download of a data: address or of one of the application's files.
      `for (const href of ['data:application/octet-stream;base64,SGVsbG8=', 'velkaro://app/index.html']) {
         const link = document.createElement('a');
         link.href = href;
         link.download = 'lien.bin';
         document.body.appendChild(link);
         link.click();
         link.remove();
       }`,
    ];
    for (const script of attempts) await shell.evaluate(script);
    await new Promise((done) => setTimeout(done, 1_500));
    // The page's own fallback still works, and is the only file saved.
    const saved = await downloadFromPage('Reçu.pdf', '%PDF-1.7 reçu');
    await new Promise((done) => setTimeout(done, 500));
    expect(readFileSync(saved, 'utf8')).toBe('%PDF-1.7 reçu');
    expect(readdirSync(join(folders.HOME, 'Downloads'))).toEqual(['Reçu.pdf']);
    await shell.evaluate("document.querySelectorAll('iframe').forEach((frame) => frame.remove())");
  });

  test('a document downloaded by the page is saved in the download folder', async () => {
    const target = await downloadFromPage('Ticket 58mm.pdf', '%PDF-1.7 repli');
    expect(readFileSync(target, 'utf8')).toBe('%PDF-1.7 repli');
    // The page stays where it was.
    await expect(shell.evaluate('return location.href')).resolves.toMatch(/^velkaro:\/\/app\//);
  });
});

describe('open and message dialogs', () => {
  test('a file chosen in the open dialog can be read, the same file typed is not', async () => {
    const path = join(elsewhere, 'sauvegarde.json');
    writeFileSync(path, '{"version":11,"nom":"Épicerie"}');
    const read = `
      try {
        const bytes = await window.__VELKARO_INTERNALS__.invoke('plugin:fs|read_text_file',
          { path: ${JSON.stringify(path)} });
        return new TextDecoder().decode(bytes);
      } catch (e) { return 'refused: ' + (e instanceof Error ? e.message : e); }`;
    await expect(shell.evaluate(read)).resolves.toBe(`refused: forbidden path: ${path}`);
    const chosen = await shell.command('plugin:dialog|open', {
      options: { multiple: false, filters: [{ name: 'Sauvegarde', extensions: ['json'] }] },
    });
    expect(chosen).toEqual({ ok: true, value: path });
    await expect(shell.evaluate(read)).resolves.toBe('{"version":11,"nom":"Épicerie"}');
  });

  test("the page's message box goes to the shell's message dialog without waiting", async () => {
    await expect(shell.evaluate("return window.alert('Stock insuffisant')")).resolves.toBeNull();
    const deadline = Date.now() + 5_000;
    let messages: { kind: string; message?: string; title?: string }[] = [];
    while (messages.length === 0 && Date.now() < deadline) {
      await new Promise((done) => setTimeout(done, 50));
      if (!existsSync(shell.dialogLog)) continue;
      messages = readFileSync(shell.dialogLog, 'utf8')
        .trim()
        .split('\n')
        .map((line) => JSON.parse(line))
        .filter((entry) => entry.kind === 'message');
    }
    expect(messages).toEqual([{ kind: 'message', message: 'Stock insuffisant', title: 'VELKARO' }]);
  });
});

describe('navigation', () => {
  test('the page cannot navigate away from its own origin, nor open windows', async () => {
    const outcome = await shell.evaluate<unknown[]>(`
      const opened = window.open('https://example.org/');
      location.href = 'https://example.org/';
      await new Promise((done) => setTimeout(done, 1000));
      const afterWeb = location.href.startsWith('velkaro://app/');
      // What a file dropped on the window would do by default.
      location.href = 'file:///etc/hostname';
      await new Promise((done) => setTimeout(done, 1000));
      return [opened === null, afterWeb, location.href.startsWith('velkaro://app/')];`);
    expect(outcome).toEqual([true, true, true]);
  });

  test('the web view prefers French', async () => {
    await expect(
      shell.evaluate('return [navigator.language, navigator.languages[0]]'),
    ).resolves.toEqual(['fr-FR', 'fr-FR']);
  });
});

describe('frames', () => {
  test('a sandboxed frame handed the invoke key can send no command by either transport', async () => {
    const key = await snoopInvokeKey(shell);
    const [identifier] = readdirSync(folders.XDG_DATA_HOME);
    // Inside the file scope: only the sending frame can make the write refused.
    const path = join(folders.XDG_DATA_HOME, identifier, 'cadre.txt');
    const message = JSON.stringify({
      cmd: 'plugin:fs|write_file',
      callback: 1,
      error: 2,
      payload: [...Buffer.from('depuis le cadre')],
      options: { headers: { path: encodeURIComponent(path) }, customProtocolIpcBlocked: true },
      invokeKey: key,
    });
    // The frame tries the message handler, the page's own event to the shell, and a POST.
    const frameScript = `
      const message = ${JSON.stringify(message)};
      const tries = {};
      const attempt = (name, run) => { try { run(); tries[name] = 'sent'; } catch (e) { tries[name] = 'refused'; } };
      attempt('handler', () => window.webkit.messageHandlers.velkaroIpc.postMessage(message));
      attempt('event', () => parent.document.dispatchEvent(
        new CustomEvent('velkaro-ipc-message', { detail: message })));
      fetch('velkaro://app/ipc/' + encodeURIComponent('plugin:fs|write_file'), {
        method: 'POST', body: 'depuis le cadre', headers: { 'Content-Type': 'application/octet-stream',
          'Ipc-Callback': '1', 'Ipc-Error': '2', 'Ipc-Invoke-Key': ${JSON.stringify(key)},
          path: encodeURIComponent(${JSON.stringify(path)}) } })
        .then((r) => r.headers.get('Ipc-Response') || 'none', () => 'refused')
        .then((post) => parent.postMessage({ ...tries, post }, '*'));`;
    const tries = await shell.evaluate<Record<string, string>>(`
      const frame = document.createElement('iframe');
      frame.sandbox = 'allow-scripts';
      frame.srcdoc = '<script>' + ${JSON.stringify(frameScript)} + '</script>';
      const report = new Promise((done) => addEventListener('message', (e) => done(e.data), { once: true }));
      document.body.appendChild(frame);
      const tries = await report;
      await new Promise((done) => setTimeout(done, 1500));
      frame.remove();
      return tries;`);
    // Neither the handler nor the page's document is within the frame's reach.
    expect(tries).toMatchObject({ handler: 'refused', event: 'refused' });
    expect(tries.post).not.toBe('ok');
    expect(existsSync(path)).toBe(false);
    // The page itself still writes there.
    await expect(
      shell.command('plugin:fs|write_file', [...Buffer.from('page')], {
        path: encodeURIComponent(path),
      }),
    ).resolves.toEqual({ ok: true, value: null });
    expect(readFileSync(path, 'utf8')).toBe('page');
  });
});

// Last: once a page has fallen back to the message handler it stays there.
test('when the POST transport fails, the message handler carries the same checks', async () => {
  const outcome = await shell.evaluate<unknown[]>(`
    window.fetch = () => Promise.reject(new TypeError('blocked'));
    const internals = window.__VELKARO_INTERNALS__;
    const maximized = await internals.invoke('plugin:window|is_maximized', { label: 'main' });
    let refusal = null;
    try { await internals.invoke('plugin:dialog|confirm', { message: 'x' }); }
    catch (e) { refusal = String(e); }
    const bytes = await internals.invoke('plugin:app|name');
    return [maximized, refusal, bytes];`);
  expect(outcome).toEqual([false, 'Command plugin:dialog|confirm not allowed by ACL', 'VELKARO']);

  // A file write keeps its bytes and its path header on this transport too.
  const [identifier] = readdirSync(folders.XDG_DATA_HOME);
  const path = join(folders.XDG_DATA_HOME, identifier, 'repli é.txt');
  await shell.evaluate(`
    await window.__VELKARO_INTERNALS__.invoke('plugin:fs|write_file',
      new TextEncoder().encode('par message é'),
      { headers: { path: encodeURIComponent(${JSON.stringify(path)}) } });`);
  expect(readFileSync(path, 'utf8')).toBe('par message é');
});

// After the test above: the page already sends its calls through the message handler.
test('a fallback answer does not reach the document that replaced the asking one', async () => {
  // Without a window manager the maximise never happens, so is_maximized answers only after
  // its wait: time enough to reload the page in between.
  await shell.evaluate(`
    const internals = window.__VELKARO_INTERNALS__;
    await internals.invoke('plugin:window|toggle_maximize', { label: 'main' });
    void internals.invoke('plugin:window|is_maximized', { label: 'main' });
    setTimeout(() => location.reload(), 50);`);
  await new Promise((done) => setTimeout(done, 300));
  await shell.waitForPage();
  const before = shell.output.join('').length;
  await new Promise((done) => setTimeout(done, 2_500));
  expect(shell.output.join('').slice(before)).not.toMatch(/rappel inconnu/);
  // The new document itself is answered as usual.
  await expect(shell.command('plugin:app|name')).resolves.toEqual({ ok: true, value: 'VELKARO' });
});

test('a POST answered after its document is gone leaves the shell running and answering', async () => {
  const before = shell.output.join('').length;
  await shell.evaluate(`
    const internals = window.__VELKARO_INTERNALS__;
    await internals.invoke('plugin:window|toggle_maximize', { label: 'main' });
    void internals.invoke('plugin:window|is_maximized', { label: 'main' });
    setTimeout(() => location.reload(), 50);`);
  await new Promise((done) => setTimeout(done, 300));
  await shell.waitForPage();
  await new Promise((done) => setTimeout(done, 2_500));
  expect(shell.process.exitCode).toBeNull();
  expect(shell.output.join('').slice(before)).not.toMatch(/CRITICAL|WARNING \*\*/);
  await expect(shell.command('plugin:app|name')).resolves.toEqual({ ok: true, value: 'VELKARO' });
});
