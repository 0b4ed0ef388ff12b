// The page's scripts compacted by the build (web/tools/compact.mjs): the
// same program in fewer bytes, where a blank, a line break or a comment
// dropped in the wrong place would change what a script does.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { runInNewContext } from 'node:vm';
import { compact } from '../tools/compact.mjs';

test('a script compacted gives the same result, without the blanks that do not count', () => {
  // Each script, and what it must compact to.
  for (const [script, compacted] of [
    ['(function () {\n  return\n  1;\n})()', '(function(){\nreturn\n1;\n})()\n'],
    ['let a = 2, b = 3; [a + +b, a - -b, a++ + b, a-- - -b, a < !b]', 'let a=2,b=3;[a+ +b,a- -b,a++ +b,a-- - -b,a< !b]\n'],
    ['const r = 4 / 2 / 1, s = /x\\/ y/g; [r, s.source, "a // b", \'c /* d */\']',
      'const r=4/2/1,s=/x\\/ y/g;[r,s.source,"a // b",\'c /* d */\']\n'],
    ['const x = 1;\n`a  ${x + 1}\n  b ${`c  ${x}`}`', 'const x=1;\n`a  ${x+1}\n  b ${`c  ${x}`}`\n'],
    ['1 /* one */ + // two\n  2 /* three\n */ * 3', '1+\n2\n*3\n'],
    ['[1 .toString(), typeof  undefined, new  Date(0).getTime(), void  0, 2 / /1/.source.length]',
      '[1 .toString(),typeof undefined,new Date(0).getTime(),void 0,2/ /1/.source.length]\n'],
    ['let y = 1\nlet z = y\n[0]\nz', 'let y=1\nlet z=y\n[0]\nz\n'],
    ['const été = 1, \\u0061b = 2; été + ab', 'const été=1,\\u0061b=2;été+ab\n'],
  ]) {
    assert.equal(compact(script), compacted, script);
    // As JSON: the two results are arrays of two other contexts.
    assert.equal(JSON.stringify(runInNewContext(compacted)), JSON.stringify(runInNewContext(script)), script);
  }
});

test('a script that is not JavaScript stops the build', () => {
  assert.throws(() => compact('let a = "unclosed;\n'), SyntaxError);
  assert.throws(() => compact('let s = /unclosed\n'), SyntaxError);
});
