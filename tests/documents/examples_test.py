#!/usr/bin/python3
"""Runs every example of the README and of the manual pages and compares
what it prints, byte for byte, with what the document shows.

An example is a block whose first line is a command (`$ command`): each
command runs in bash, in one scratch folder per block (so that a file made
by one command is there for the next, and `echo $?` sees the previous
status), with the build's programs first on the PATH; what it writes on
standard output and standard error, as a terminal shows them one after the
other, must be the lines under it up to the next command. `$ cat FILE` with
no such file yet makes FILE of the lines shown (the example's input).

A block that is not a command is skipped only when the document says so
just before it: `<!-- example not run: why -->` in Markdown, `.\\" example
not run: why` in a manual page; each skip is printed with its reason. Any
other block fails the test.

Usage: examples_test.py BIN_DIR README.md MANUAL.1...
"""

import difflib
import os
import re
import subprocess
import sys
import tempfile

NOT_RUN = re.compile(r'example not run: (.+?)\s*(-->)?$')

# The escapes the manual pages' examples use, and what a reader sees.
ROFF_ESCAPES = {'-': '-', 'e': '\\', '~': ' ', '&': '', ' ': ' ', '(rs': '\\', '(de': '\u00b0',
                '(aq': "'", '(dq': '"', '(ga': '`', '(ha': '^', '(ti': '~', 'fB': '', 'fI': '',
                'fR': '', 'fP': ''}
ROFF_ESCAPE = re.compile(r'\\(\(..|f.|.)')


class Block:
    def __init__(self, where, lines, skip):
        self.where = where  # "file:line" of the block's first line
        self.lines = lines
        self.skip = skip    # the reason it is not run, or None


def markdown_blocks(path):
    """The fenced blocks of a Markdown file."""
    blocks, lines, skip = [], None, None
    previous = ''
    with open(path, encoding='utf-8') as f:
        text = f.read().split('\n')
    for number, line in enumerate(text, 1):
        if lines is None and line.lstrip().startswith('```'):
            # A block inside a list item is indented as the item's text.
            indent = len(line) - len(line.lstrip())
            mark = NOT_RUN.search(previous)
            lines, skip, start = [], mark.group(1) if mark else None, number + 1
        elif lines is not None and line.strip() == '```':
            blocks.append(Block(f'{os.path.basename(path)}:{start}', lines, skip))
            lines = None
        elif lines is not None:
            lines.append(line[indent:] if line[:indent].strip() == '' else line)
        if line.strip():
            previous = line
    return blocks


def unroff(line, where):
    def one(match):
        code = match.group(1)
        if code not in ROFF_ESCAPES:
            raise SystemExit(f'{where}: the escape \\{code} is not known to this test')
        return ROFF_ESCAPES[code]
    return ROFF_ESCAPE.sub(one, line)


def manual_blocks(path):
    """The .EX ... .EE blocks of a manual page's EXEMPLE(S) section."""
    blocks, lines, skip, previous, in_examples = [], None, None, '', False
    with open(path, encoding='utf-8') as f:
        text = f.read().split('\n')
    for number, line in enumerate(text, 1):
        if line.startswith('.SH'):
            in_examples = re.match(r'\.SH\s+"?EXEMPLES?"?\s*$', line) is not None
        if not in_examples:
            continue
        where = f'{os.path.basename(path)}:{number}'
        if lines is None and line.startswith('.EX'):
            mark = NOT_RUN.search(previous)
            lines, skip, start = [], mark.group(1) if mark else None, number + 1
        elif lines is not None and line.startswith('.EE'):
            blocks.append(Block(f'{os.path.basename(path)}:{start}', lines, skip))
            lines = None
        elif lines is not None:
            if line.startswith('.') or line.startswith("'"):
                raise SystemExit(f'{where}: a request inside an example: {line}')
            lines.append(unroff(line, where))
        if line.strip() and not (lines is not None and not line.startswith('.')):
            previous = line
    return blocks


def commands(block):
    """The block's (line number, command, expected output) triples."""
    file, first = block.where.rsplit(':', 1)
    steps = []
    for offset, line in enumerate(block.lines):
        if line.startswith('$ '):
            steps.append([f'{file}:{int(first) + offset}', line[2:], []])
        else:
            steps[-1][2].append(line)
    return [(where, command, ''.join(out + '\n' for out in shown)) for where, command, shown in steps]


def run_block(block, bin_dir):
    """Runs the block's commands; returns the failures' messages."""
    failures = []
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get('PATH', ''), LC_ALL='C.UTF-8')
    with tempfile.TemporaryDirectory() as folder:
        status = 0
        for where, command, expected in commands(block):
            cat = re.fullmatch(r'cat (\S+)', command)
            if cat and not os.path.exists(os.path.join(folder, cat.group(1))):
                with open(os.path.join(folder, cat.group(1)), 'w', encoding='utf-8') as f:
                    f.write(expected)
                print(f'  {where}: {cat.group(1)} made of the lines shown')
                continue
            script = f'(exit {status}); {command}'
            run = subprocess.run(['bash', '-c', script], cwd=folder, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=60)
            status = run.returncode
            actual = run.stdout.decode('utf-8', errors='backslashreplace')
            if actual == expected:
                print(f'  {where}: ok: {command}')
                continue
            diff = ''.join(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                                'shown', 'printed'))
            failures.append(f'{where}: the example prints otherwise than shown:\n  $ {command}\n{diff}'
                            + ('' if diff.endswith('\n') else '\n')
                            + f'(as Python strings: shown {expected!r}, printed {actual!r})')
    return failures


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    bin_dir = os.path.abspath(sys.argv[1])
    failures = []
    for path in sys.argv[2:]:
        blocks = markdown_blocks(path) if path.endswith('.md') else manual_blocks(path)
        if not blocks:
            failures.append(f'{path}: no example found')
        for block in blocks:
            if block.lines and block.lines[0].startswith('$ '):
                print(f'{block.where}: run')
                failures += run_block(block, bin_dir)
            elif block.skip:
                print(f'{block.where}: skipped, as the document says: {block.skip}')
            else:
                failures.append(f'{block.where}: a block that is neither a command nor marked '
                                f'"example not run: why"')
    for failure in failures:
        print('FAILED ' + failure, file=sys.stderr)
    print(f'{len(failures)} failure(s)')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
