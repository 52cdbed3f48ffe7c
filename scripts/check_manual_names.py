#!/usr/bin/env python3
"""Fails when a manual names in code (backticks or a fenced block) a name the tree does not have.

A manual's examples are copied: a member, a handler, a test or a file it names that has since
gone (or never was) teaches a newcomer a road that does not exist. This reads each manual's code
(inline `spans` and fenced blocks) and checks its code names against every other file of the
tree (Markdown aside, so a manual never vouches for itself):

- a file path (a token with a '/', or a file name with a source extension) must match a file
  or folder (a path without its extension, the files of that stem); <placeholder>, a name in
  capitals and * stand for any part of a name, and a path under <build> or build/, $VAR or ~,
  or a URL's, is the running program's, not the tree's;
- an identifier shaped as code (an underscore, a '::', or a capital after its first letter:
  `RecordView`, `m_slider`, `kView`, `onNodeLoaded`) must occur as a whole word in some file;
  a plain word (`cell`, `press`, `Screen`) is prose or a placeholder and is not read;
- a text in double quotes is the system's data (a text key "@...", a request "rtavern.pay_enlist",
  a timeline "in", a text shown) and is not read, except a name shaped as code
  ("EnsureBtn", "MissionInfoLayer": a layout's member or path, a screen; pressed as
  "TavernEnlistLayer.EnsureBtn" or "BuildingsMenu#6") and an included header.

Usage: check_manual_names.py ROOT MANUAL [MANUAL ...]  (manuals relative to ROOT)
Prints one line per name nothing in the tree has (manual:line) and exits 1 if there is any.
"""

import argparse
import fnmatch
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_report import report  # noqa: E402

# Folders of the root that are no part of the tree: build outputs and the version control's.
SKIPPED_TOP = re.compile(r'^(?:build.*|Testing|\.git|\.cache)$')
FENCE = re.compile(r'^\s*```')
INLINE = re.compile(r'`([^`\n]+)`')
QUOTED = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
IDENTIFIER = re.compile(r'[A-Za-z_][A-Za-z0-9_]*(?:::[A-Za-z_][A-Za-z0-9_]*)*')
PATH = re.compile(r'[A-Za-z0-9_.<>*$~-]*(?:/[A-Za-z0-9_.<>*-]*)+|[A-Za-z0-9_<>*-]+(?:\.[A-Za-z0-9_*]+)+')
FILE_EXTENSION = re.compile(r'\.(?:h|cpp|py|sh|taps|json|md|txt|cmake)\b')
# Paths of the running program or its build, not of the tree: <build>/..., build/..., a
# variable's or the home folder's, a URL's path.
RUNNING = ('<build>', 'build/', '$', '~', '/', 'http')
PLACEHOLDER = re.compile(r'<[^>]*>|\b[A-Z][A-Z0-9_]+\b')
URL = re.compile(r'\b\w+://\S*')
INCLUDED = re.compile(r'^[\w/]+\.(?:h|cpp)$')
# A name, or a name as a test or a tap script presses it: "Screen.NAME", "NAME#TAG".
PRESSED = re.compile(r'([A-Za-z_]\w*)(?:\.([A-Za-z_]\w*))?(?:#\d+)?')


def is_code_shaped(word):
    return '_' in word or any(c.isupper() for c in word[1:])


def read_tree(root):
    """Every whole word of the tree's files but Markdown, and the tree's paths (files and
    folders, relative to the root)."""
    words = set()
    paths = set()
    for directory, folders, files in os.walk(root):
        relative = os.path.relpath(directory, root)
        if relative == '.':
            folders[:] = [f for f in folders if not SKIPPED_TOP.match(f)]
        else:
            paths.add(relative.replace(os.sep, '/'))
        for name in files:
            path = os.path.join(directory, name)
            paths.add(os.path.relpath(path, root).replace(os.sep, '/'))
            if name.endswith('.md'):
                continue
            try:
                with open(path, 'rb') as f:
                    data = f.read()
            except OSError:
                continue
            if b'\0' in data[:4096]:
                continue
            words.update(WORD.findall(data.decode('utf-8', errors='replace')))
    return words, paths


def code_of(text):
    """(line, code) for each line of code of the manual: the lines of fenced blocks whole, and
    each inline span of the other lines."""
    inside = False
    for number, line in enumerate(text.split('\n'), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if inside:
            yield number, line
        else:
            for span in INLINE.findall(line):
                yield number, span


def path_exists(token, paths):
    token = token.rstrip('.,;:)')
    if token.startswith(RUNNING):
        return True
    token = token.strip('/')
    # <placeholder>, and a segment in capitals (SOURCE.json, DIR/), stand for any name.
    pattern = PLACEHOLDER.sub('*', token)
    if '/' not in pattern:
        # A file name alone: any file of that name.
        return any(fnmatch.fnmatchcase(p.rsplit('/', 1)[-1], pattern) for p in paths)
    depth = pattern.count('/')
    # A path without its extension names the files of that stem (a class's header and source).
    return any(p.count('/') == depth and (fnmatch.fnmatchcase(p, pattern) or fnmatch.fnmatchcase(p, pattern + '.*'))
               for p in paths)


def names_in(code):
    """(kind, name) for each name of a piece of code that is checked: 'path' or 'word'."""
    found = []
    for quoted in QUOTED.findall(code):
        named = PRESSED.fullmatch(quoted)
        if INCLUDED.match(quoted) and '/' in quoted:
            found.append(('path', quoted))
        elif named and is_code_shaped(named.group(1)):
            found += [('word', part) for part in named.group(1, 2) if part and is_code_shaped(part)]

    def take_path(match):
        token = match.group(0)
        # A token with a '/' and a letter (not "a / b"), or a file name with its extension.
        if ('/' in token and re.search(r'[A-Za-z]', token)) or FILE_EXTENSION.search(token):
            found.append(('path', token))
            return ' '
        return token

    rest = PATH.sub(take_path, URL.sub(' ', QUOTED.sub(' ', code)))
    for match in IDENTIFIER.finditer(rest):
        for part in match.group(0).split('::'):
            if is_code_shaped(part):
                found.append(('word', part))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('root')
    parser.add_argument('manuals', nargs='+')
    args = parser.parse_args()

    words, paths = read_tree(args.root)
    problems = []
    for manual in args.manuals:
        with open(os.path.join(args.root, manual), encoding='utf-8') as f:
            text = f.read()
        seen = set()
        for number, code in code_of(text):
            for kind, name in names_in(code):
                if (kind, name) in seen:
                    continue
                if (name in words) if kind == 'word' else path_exists(name, paths):
                    continue
                seen.add((kind, name))
                what = 'no file or folder is' if kind == 'path' else 'nothing in the tree is called'
                problems.append(f'{manual}:{number}: `{name}` is named in code but {what} so')
    return report(problems, 'check_manual_names', "name(s) of the manuals the tree lacks")


if __name__ == '__main__':
    sys.exit(main())
