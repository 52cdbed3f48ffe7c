#!/usr/bin/env python3
"""Fails when the code hands a screen opened by name an argument it does not read.

A screen of another library is opened by name with its arguments as JSON by key (openNamed,
openNamedForResult, loadNamed); the screen reads the keys its Args table names (f.field("key", ...)), and a key it
does not name is dropped without a word, so a misspelt or stale key shows only as a screen
that ignores what it was handed. This reads the game's sources as the screen name check does
(scripts/check_screen_names.py): for every such call whose name it can read (a literal, a
constant of the file or its header, an element of a constant array) and whose arguments are an
object the calling function fills by key (args["key"] = ...), and for every row of a function
bar table (a screen with its one argument), each key must be one the screen's Args names. A
screen without Args reads none. Arguments that come through a parameter or a table of another
shape are not read here; typed arguments (argsToJson(Screen::Args{...})) need no check.

Usage: check_screen_args.py ROOT [--folders F ...]
Prints one line per problem (file:line) and exits 1 if there is any.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_screen_names as names  # noqa: E402
from check_report import report  # noqa: E402

# The calls that open a screen by name, and which argument holds the JSON arguments.
CALLS = {'openNamed': 2, 'loadNamed': 2, 'openNamedForResult': 2}
CALL = re.compile(r'\b(' + '|'.join(CALLS) + r')\s*\(')
FIELD = re.compile(r'\bf\.field\(\s*"(\w+)"')
# A function bar row: {tag, "unlock row", "Screen", "argKey", ...}.
BAR_ROW = re.compile(r'\{\s*\w+\s*,\s*"\w*"\s*,\s*"(\w+)"\s*,\s*"(\w+)"')
# Where a branch begins: what is written before it is handed to another call.
BRANCH = re.compile(r'\bbreak\s*;|\bcase\b[^:]*:|\bdefault\s*:|\}\s*else\b')
# The wrappers an object goes through on its way to the call.
WRAPPER = re.compile(r'^(?:JsonCore::Value|ScreenArgs)\s*\((.*)\)$', re.S)


def screen_classes(sources):
    """Each class of the sources: (path, offset of its declaration) by name."""
    found = {}
    for path, text in sources.items():
        if not path.endswith('.h'):
            continue
        for match in re.finditer(r'^class\s+(\w+)\s*(?:final\s*)?[:{]', text, re.M):
            found.setdefault(match.group(1), (path, match.start()))
    return found


def args_of(sources, classes, name, seen=None):
    """The keys the named screen class's Args reads, or None when its class is not found."""
    if name not in classes:
        return None
    path, start = classes[name]
    text = sources[path]
    following = re.compile(r'^(?:class|struct)\s+\w+\s*(?:final\s*)?[:{]|^DEFINE_', re.M).search(text, start + 1)
    body = text[start:following.start() if following else len(text)]
    keys = set()
    args = re.search(r'\bstruct\s+Args\b', body)
    alias = re.search(r'\busing\s+Args\s*=\s*(\w+)\s*;', body)
    if args:
        keys.update(FIELD.findall(body[args.start():]))
        # Fields written out of line, in the screen's source.
        stem = os.path.splitext(path)[0]
        source = sources.get(stem + '.cpp', '')
        out_of_line = re.search(r'\b' + re.escape(name) + r'::Args::fields\s*\(', source)
        if out_of_line:
            keys.update(FIELD.findall(source[out_of_line.start():source.find('\n}', out_of_line.start())]))
    elif alias:
        keys.update(shared_args(sources, alias.group(1)))
    return keys


def shared_args(sources, struct):
    """The keys of a plain Args struct several screens share."""
    pattern = re.compile(r'^struct\s+' + re.escape(struct) + r'\s*\{', re.M)
    for text in sources.values():
        match = pattern.search(text)
        if match:
            end = text.find('\n};', match.start())
            return set(FIELD.findall(text[match.start():end if end >= 0 else len(text)]))
    return set()


def keys_filled(text, call_start, variable):
    """The keys the function around the call writes into the variable before the call, since
    the branch the call stands in began (a case of a switch, an else)."""
    body_start = max(text.rfind('\n{', 0, call_start), 0)
    for boundary in BRANCH.finditer(text, body_start, call_start):
        body_start = boundary.end()
    body = text[body_start:call_start]
    written = re.compile(r'\b' + re.escape(variable) + r'\s*\[\s*"(\w+)"\s*\]\s*=(?!=)')
    return [(m.group(1), body_start + m.start()) for m in written.finditer(body)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('root')
    parser.add_argument('--folders', nargs='*', default=names.FOLDERS, help='the folders read')
    args = parser.parse_args()

    sources = names.read_sources(args.root, args.folders)
    classes = screen_classes(sources)
    problems = []

    def check(path, line, screen, key):
        read = args_of(sources, classes, screen)
        if read is None or key in read:
            return
        reads = ', '.join(sorted(read)) if read else 'none'
        problems.append(f'{path}:{line}: "{screen}" is handed "{key}" but its Args read no such key '
                        f'(it reads {reads})')

    for path, text in sorted(sources.items()):
        stem = os.path.splitext(path)[0]
        neighbours = [text] + [sources[stem + s] for s in names.SUFFIXES if stem + s in sources and stem + s != path]
        for match in CALL.finditer(text):
            found = names.arguments(text, match.end() - 1)
            index = CALLS[match.group(1)]
            if len(found) <= index or names.is_declaration(found[0]):
                continue
            screens = screen_names(found[0], neighbours)
            argument = found[index]
            wrapped = WRAPPER.match(argument)
            while wrapped:
                argument = wrapped.group(1).strip()
                wrapped = WRAPPER.match(argument)
            if not screens or not names.IDENTIFIER.match(argument):
                continue
            for key, offset in keys_filled(text, match.start(), argument):
                for screen in screens:
                    check(path, names.line_of(text, offset), screen, key)
        for row in BAR_ROW.finditer(text):
            check(path, names.line_of(text, row.start()), row.group(1), row.group(2))

    return report(problems, 'check_screen_args', 'argument(s) no screen reads')


def screen_names(argument, neighbours):
    """The screen names a call's first argument stands for: a literal, or the literals of a
    constant (an array's element stands for each); empty when it cannot be read here."""
    literal = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', argument)
    if literal:
        return [literal.group(1)]
    indexed = names.INDEXED.match(argument)
    name = indexed.group(1) if indexed else argument
    if not names.IDENTIFIER.match(name):
        return []
    return names.constant_literals(neighbours, name) or []


if __name__ == '__main__':
    sys.exit(main())
