#!/usr/bin/env python3
"""Fails when the code opens a screen by a name that no screen registers.

Screens register under their class name (REGISTER_SCREEN(Name, ...), or a hand entry
ScreenCatalogue::shared().add(screenEntry<Screen>("Name", ...))); any library opens one by that
name (openNamed, openNamedForResult, loadNamed, findOpenScreen, isScreenNamed), so a typo in a
name shows only at run time. This reads the game's sources: every name such a call passes (a
literal, a constant of the file or its header, an element of a constant array) must be
registered, or be listed as pending with the area that builds it (the pending file: "Name WORK"
a line, '#' comments). A name that reaches the call through a parameter or a table field is not
read there, so every literal of the sources shaped like a screen class name ("...Layer",
"...Scene") is checked too, unless it names a class the sources define or is the layout class a
named loader answers, where the loader names it (the same name handed on elsewhere is a request
like any other). A pending name that a screen registers now is stale: the row must go.

Each folder that registers a screen keeps an index beside it (INDEX.md: a line per screen,
"- `Name`: what the player sees there"), so that a newcomer finds a screen by what it shows. A
registered screen its folder's index does not list fails, and so does an index line that names
no screen of its folder.

Usage: check_screen_names.py ROOT [--pending FILE] [--table OUT [--table-only]] [--folders F ...]
Prints one line per problem (file:line) and exits 1 if there is any; --table writes the
registered names, sorted, as C++ string literals one a line (the generated table).
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_report import report  # noqa: E402

FOLDERS = ['app', 'battle', 'data', 'net', 'screens', 'shell', 'state']
SUFFIXES = ('.cpp', '.h')
# The calls that take a screen name, and which argument it is.
CALLS = {'openNamed': 0, 'openNamedForResult': 0, 'loadNamed': 0, 'findOpenScreen': 0, 'isScreenNamed': 1}
# (The macro's own definition names no screen.)
REGISTER = re.compile(r'(?<!define )\bREGISTER_SCREEN\(\s*(\w+)\s*,')
# A hand entry: ScreenCatalogue::shared().add(screenEntry<Screen>("Name", ...)) or another maker of
# an entry named by its first argument.
HAND_ENTRY = re.compile(r'ScreenCatalogue::shared\(\)\.add\(\s*\w+(?:<\s*\w+\s*>)?\(\s*"(\w+)"')
CALL = re.compile(r'\b(' + '|'.join(CALLS) + r')\s*\(')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
SCREEN_SHAPED = re.compile(r'^[A-Z][A-Za-z0-9]*(Layer|Scene)$')
CLASS = re.compile(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]')
NAMED_LOADER = re.compile(r'\bDEFINE_NAMED_LAYER_LOADER\(\s*\w+\s*,\s*("\w+")')
IDENTIFIER = re.compile(r'^[A-Za-z_]\w*$')
INDEXED = re.compile(r'^([A-Za-z_]\w*)\s*\[.*\]$', re.S)
INDEX = 'INDEX.md'
INDEX_LINE = re.compile(r'^- `(\w+)`: \S')


def strip_comments(text):
    """The text with comments blanked (newlines kept, so offsets and lines stay)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(''.join(ch if ch == '\n' else ' ' for ch in text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at start, as stripped texts."""
    depth = 0
    args = []
    current = []
    i = start
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == '\\' else 1
            current.append(text[i:j + 1])
            i = j + 1
            continue
        if c in '([{':
            depth += 1
            if depth == 1 and c == '(':
                i += 1
                continue
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                args.append(''.join(current).strip())
                return args
        elif c == ',' and depth == 1:
            args.append(''.join(current).strip())
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    return args


def line_of(text, offset):
    return text.count('\n', 0, offset) + 1


def constant_literals(texts, name):
    """The literals a constant of that name holds in one of the texts (a string or an array of
    strings), or None when none defines it."""
    pattern = re.compile(r'\b' + re.escape(name) + r'\s*(\[[^\]]*\])?\s*=\s*')
    for text in texts:
        for match in pattern.finditer(text):
            rest = text[match.end():]
            if rest.startswith('{'):
                depth = 0
                for i, c in enumerate(rest):
                    depth += c == '{'
                    depth -= c == '}'
                    if depth == 0:
                        return LITERAL.findall(rest[:i])
            literal = re.match(r'"((?:[^"\\]|\\.)*)"', rest)
            if literal:
                return [literal.group(1)]
    return None


def is_declaration(argument):
    # The functions' own declarations: "const std::string& name", "tide::TDNode* node".
    return bool(re.search(r'[\w>]\s*[&*]\s*\w+$|\bconst\b', argument)) and '"' not in argument


def read_sources(root, folders):
    sources = {}
    for folder in folders:
        base = os.path.join(root, folder)
        for directory, _, names in os.walk(base):
            for name in names:
                if name.endswith(SUFFIXES):
                    path = os.path.join(directory, name)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        sources[os.path.relpath(path, root)] = strip_comments(f.read())
    return sources


def read_pending(path):
    pending = {}
    problems = []
    if path is None:
        return pending, problems
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            words = line.split('#', 1)[0].split()
            if not words:
                continue
            if len(words) != 2 or not re.fullmatch(r'[a-z][a-z-]*', words[1]):
                problems.append(f'{path}:{number}: a pending row is "Name WORK" (WORK: the area that builds it)')
                continue
            pending[words[0]] = (words[1], number)
    return pending, problems


def index_problems(root, registrations):
    """What the folders' indexes miss or name in excess of the screens registered beside them."""
    problems = []
    by_folder = {}
    for name, (path, line) in registrations.items():
        by_folder.setdefault(os.path.dirname(path), {})[name] = (path, line)
    for folder, screens in sorted(by_folder.items()):
        index = os.path.join(folder, INDEX)
        listed = {}
        try:
            with open(os.path.join(root, index), encoding='utf-8') as f:
                lines = f.read().split('\n')
        except OSError:
            lines = []
        for number, line in enumerate(lines, 1):
            if not line.startswith('- `'):
                continue
            match = INDEX_LINE.match(line)
            if not match:
                problems.append(f'{index}:{number}: an index line is "- `Name`: what the player sees there"')
            elif match.group(1) not in screens:
                problems.append(f'{index}:{number}: "{match.group(1)}" is listed but no screen of {folder} '
                                'registers it')
            else:
                listed[match.group(1)] = number
        for name, (path, line) in sorted(screens.items()):
            if name not in listed:
                problems.append(f'{path}:{line}: "{name}" is registered but {index} does not list it')
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('root')
    parser.add_argument('--pending', help='the pending names, "Name WORK" a line')
    parser.add_argument('--table', help='writes the registered names here')
    parser.add_argument('--table-only', action='store_true', help='writes the table and checks nothing')
    parser.add_argument('--folders', nargs='*', default=FOLDERS, help='the folders read')
    args = parser.parse_args()

    sources = read_sources(args.root, args.folders)
    registered = set()
    # Where each screen registers: (path, line) by name.
    registrations = {}
    for path, text in sorted(sources.items()):
        for match in list(REGISTER.finditer(text)) + list(HAND_ENTRY.finditer(text)):
            registered.add(match.group(1))
            registrations.setdefault(match.group(1), (path, line_of(text, match.start())))
    pending, problems = read_pending(args.pending)
    problems += index_problems(args.root, registrations)

    def check(path, line, name, how):
        if name in registered or name in pending:
            return
        problems.append(f'{path}:{line}: "{name}" is {how} but no screen registers it and no pending row names it')

    # Literals that name a class of the sources are not screen names (a view's name in log lines,
    # a loader's class); nor is the layout class a named loader answers, where it names it.
    classes = set()
    for text in sources.values():
        classes.update(CLASS.findall(text))

    for path, text in sorted(sources.items()):
        stem = os.path.splitext(path)[0]
        neighbours = [text] + [sources[stem + s] for s in SUFFIXES if stem + s in sources and stem + s != path]
        asked = set()
        for match in CALL.finditer(text):
            call = match.group(1)
            found = arguments(text, match.end() - 1)
            index = CALLS[call]
            if len(found) <= index or is_declaration(found[index]):
                continue
            argument = found[index]
            line = line_of(text, match.start())
            literal = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', argument)
            indexed = INDEXED.match(argument)
            name = indexed.group(1) if indexed else argument
            values = [literal.group(1)] if literal else (constant_literals(neighbours, name)
                                                         if IDENTIFIER.match(name) else None)
            for value in values or []:
                how = f'asked of {call}' + ('' if literal else f' (through {name})')
                check(path, line, value, how)
                asked.add(value)
        # Names handed on through parameters and tables are read where they stand.
        loader_names = {match.start(1) for match in NAMED_LOADER.finditer(text)}
        for literal in LITERAL.finditer(text):
            value = literal.group(1)
            if literal.start() in loader_names:
                continue
            if SCREEN_SHAPED.match(value) and value not in classes and value not in asked:
                check(path, line_of(text, literal.start()), value, 'shaped as a screen name')

    for name, (_, number) in sorted(pending.items()):
        if name in registered:
            problems.append(f'{args.pending}:{number}: "{name}" is registered now: take its pending row away')

    if args.table:
        os.makedirs(os.path.dirname(os.path.abspath(args.table)), exist_ok=True)
        body = ''.join(f'"{name}",\n' for name in sorted(registered))
        with open(args.table, 'w') as f:
            f.write(body)

    if args.table_only:
        return 0
    return report(problems, 'check_screen_names', 'problem(s) with screen names')


if __name__ == '__main__':
    sys.exit(main())
