// The page's scripts smaller, and the same program: each token written as
// it is, without the blanks and comments between tokens. A line break stays
// where there was one (automatic semicolons, `return` at a line's end), a
// blank only where two tokens would otherwise run into one. The tokens are
// acorn's (Debian's node-acorn, which emscripten uses too, found by
// NODE_PATH), which tells a regular expression from a division.
import { createRequire } from 'node:module';

const acorn = createRequire(import.meta.url)('acorn');
const word = /[\w$\\\u0080-\uffff]/;

/// The script `text` compacted; throws acorn's SyntaxError for a script
/// it cannot read.
export function compact(text) {
  let out = '';
  let end = 0;
  let last = null;
  for (const token of acorn.tokenizer(text, { ecmaVersion: 'latest', sourceType: 'script', allowHashBang: true })) {
    const words = text.slice(token.start, token.end);
    if (last !== null) {
      const between = text.slice(end, token.start);
      const a = out[out.length - 1];
      const b = words[0];
      if (/[\n\r\u2028\u2029]/.test(between)) {
        out += '\n';
      } else if (between !== '' && ((word.test(a) && word.test(b)) || ((a === '+' || a === '-') && a === b) ||
        (a === '/' && (b === '/' || b === '*')) || (last.type === acorn.tokTypes.num && b === '.') ||
        (a === '<' && b === '!'))) {
        out += ' ';
      }
    }
    out += words;
    end = token.end;
    last = token;
  }
  return `${out}\n`;
}
