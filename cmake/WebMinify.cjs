// Makes the browser page and the program's script smaller for the wire, in
// place, for WebSite.cmake: their comments, spaces and long local names
// cost the first load more bytes than anything the game draws.
//
//   node WebMinify.cjs page FILE      the page: its scripts, style sheet and markup
//   node WebMinify.cjs program FILE   the program's script
'use strict';
const { readFileSync, writeFileSync } = require('node:fs');

// Debian's node-terser (WebSite.cmake puts Debian's folder of node packages
// on NODE_PATH, where its own dependencies are found too).
function terser() {
  try {
    return require('terser');
  } catch {
    console.error('WebMinify: terser is missing (Debian\'s node-terser; scripts/install-deps --web installs it)');
    process.exit(1);
  }
}

// Comments out, every run of spaces one space, and none beside the
// punctuation that needs none. The sheet holds no strings whose spaces count
// and no selector with a space before a colon.
function minifiedStyle(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ')
    .replace(/ ?([{};,]) ?/g, '$1').replace(/: /g, ':').replace(/;}/g, '}').trim();
}

// The page's scripts share their top-level names, so only local ones are
// shortened, and nothing newer than each script's own syntax is written
// (the check for an old browser must still run in one). Markup keeps one
// line end where it had spaces and line ends, which reads the same; a <pre>
// keeps its text as it is.
async function minifiedPage(html) {
  const pieces = html.split(/(<script>[\s\S]*?<\/script>|<style>[\s\S]*?<\/style>|<pre[^>]*>[\s\S]*?<\/pre>)/);
  const out = [];
  for (const piece of pieces) {
    if (piece.startsWith('<script>')) {
      const code = (await terser().minify(piece.slice(8, -9))).code;
      out.push(`<script>${code}</script>`);
    } else if (piece.startsWith('<style>')) {
      out.push(`<style>${minifiedStyle(piece.slice(7, -8))}</style>`);
    } else if (piece.startsWith('<pre')) {
      out.push(piece);
    } else {
      out.push(piece.replace(/<!--[\s\S]*?-->/g, '').replace(/\s*\n\s*/g, '\n'));
    }
  }
  return out.join('');
}

// The program's script is a world of its own but for Module, which the page
// and the tests call it by, and ExitStatus, the name of what the run throws
// when it ends, which the page's errors show.
async function minifiedProgram(code) {
  return (await terser().minify(code, { toplevel: true, mangle: { reserved: ['Module', 'ExitStatus'] } })).code;
}

async function main() {
  const [kind, file] = process.argv.slice(2);
  const minified = { page: minifiedPage, program: minifiedProgram }[kind];
  if (!minified) throw new Error(`unknown kind ${kind}`);
  writeFileSync(file, await minified(readFileSync(file, 'utf8')));
}

main().catch((error) => {
  console.error(`WebMinify: ${error.message}`);
  process.exit(1);
});
