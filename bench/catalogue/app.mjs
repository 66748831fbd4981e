// The front end built for the benchmarks into a folder of their own, and a static server for
// it on the benchmarks' fixed origin (the generated shop lives in that origin's IndexedDB).
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { extname, join, normalize, resolve } from "node:path";

const frontendDir = resolve(import.meta.dirname, "../../frontend");
const require = createRequire(resolve(frontendDir, "package.json"));

export async function buildApp(outDir) {
  const { build } = await import(require.resolve("vite"));
  await build({
    root: frontendDir,
    logLevel: "warn",
    build: { outDir, emptyOutDir: true },
  });
  return outDir;
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
};

export async function serveApp(root, port) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent((req.url ?? "/").split(/[?#]/)[0]);
    const file = join(
      root,
      normalize(path === "/" ? "index.html" : path).replace(/^([/\\])+/, ""),
    );
    try {
      if (!file.startsWith(root)) throw new Error("outside");
      const body = await readFile(file);
      res.writeHead(200, {
        "content-type": types[extname(file)] ?? "application/octet-stream",
      });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", done);
  });
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}
