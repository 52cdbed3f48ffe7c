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
screen without Args reads none. The check follows the keys through the sources' own functions:
a wrapper of such a call (its name and arguments handed on from its parameters, or its
arguments filled inside it by a key its caller names), and a maker of arguments (a function
that fills an object by key and returns it: the call's own arguments, or what is assigned to
the object handed on). A screen and its arguments carried as fields of one object (a plan:
openNamed(plan.screen, ..., plan.args)) are read where the fields are set: the keys written
into the arguments field with the screen set in the same branch, or, in a switch's case, the
screens of the file's table rows holding that case's enumerator. Keys that come through a
table of another shape are not read here; typed arguments (argsToJson(Screen::Args{...})) need
no check.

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
FIELD = re.compile(r'\bf\.field\(\s*"(\w+)"')
# A function bar row: {tag, "unlock row", "Screen", "argKey", ...}.
BAR_ROW = re.compile(r'\{\s*\w+\s*,\s*"\w*"\s*,\s*"(\w+)"\s*,\s*"(\w+)"')
# Where a branch begins: what is written before it is handed to another call.
BRANCH = re.compile(r'\bbreak\s*;|\bcase\b(?:[^:]|::)*:|\bdefault\s*:|\}\s*else\b')
# The wrappers an object goes through on its way to the call.
WRAPPER = re.compile(r'^(?:JsonCore::Value|ScreenArgs)\s*\((.*)\)$', re.S)
# A function's signature just before its body: its (qualified) name and its parameters.
SIGNATURE = re.compile(r'(?P<name>~?\w+(?:\s*::\s*~?\w+)*)\s*\((?P<params>[^;{}]*)\)\s*(?:const\s*)?(?:noexcept\s*)?'
                       r'(?:override\s*)?(?:final\s*)?\n$')
PARAM_NAME = re.compile(r'(\w+)\s*(?:\[[^\]]*\])?\s*(?:=.*)?$', re.S)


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


def block_end(text, opening):
    """The offset of the brace closing the one at opening (string literals skipped), or the text's
    end."""
    depth = 0
    i = opening
    while i < len(text):
        c = text[i]
        if c in '"\'':
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            continue
        depth += c == '{'
        depth -= c == '}'
        if depth == 0:
            return i
        i += 1
    return len(text)


class Function:
    """A function the sources define: its name, its class (for a member), its parameters' names
    and where its body lies in its file."""

    def __init__(self, path, name, cls, params, start, end):
        self.path, self.name, self.cls, self.params, self.start, self.end = path, name, cls, params, start, end


def functions_of(path, text):
    """The functions a file defines at its top level (their bodies open on a line of their own)."""
    found = []
    for brace in re.finditer(r'^\{', text, re.M):
        before = text[max(0, brace.start() - 2000):brace.start()]
        signature = SIGNATURE.search(before)
        if not signature:
            continue
        offset = brace.start() - len(before) + signature.start('params') - 1
        params = [PARAM_NAME.search(p).group(1) if PARAM_NAME.search(p) else '' for p in names.arguments(text, offset)]
        qualified = re.sub(r'\s+', '', signature.group('name'))
        cls, _, name = qualified.rpartition('::')
        found.append(Function(path, name, cls.rpartition('::')[2] or None, params, brace.start(),
                              block_end(text, brace.start())))
    return found


def enclosing(functions, offset):
    return next((f for f in functions if f.start < offset < f.end), None)


class Opener:
    """A call that hands a screen its arguments: the kit's own (openNamed ...), a wrapper around
    one (the screen's name and its arguments as the wrapper's parameters, or the arguments filled
    inside it by keys its parameters or literals give), or a maker of arguments (a function that
    fills an object by key and returns it). Where it is seen: everywhere for the kit's, the files
    of its class for a member, its file and those including its header for a free function."""

    def __init__(self, name, screen=None, args=None, keys=(), key_params=(), function=None):
        self.name, self.screen, self.args = name, screen, args
        self.keys, self.key_params, self.function = list(keys), list(key_params), function

    def seen_in(self, path, text):
        f = self.function
        if f is None:
            return True
        if f.cls:
            return re.search(r'\b' + re.escape(f.cls) + r'::', text) is not None or path == f.path
        stem = os.path.splitext(f.path)[0]
        return os.path.splitext(path)[0] == stem or f'#include "{stem}.h"' in text


def unwrap(argument):
    wrapped = WRAPPER.match(argument)
    while wrapped:
        argument = wrapped.group(1).strip()
        wrapped = WRAPPER.match(argument)
    return argument


def written_keys(body, variable, params):
    """(literal keys, parameter indices) the body writes into the variable by key:
    variable["key"] = ..., variable[param] = ..."""
    literal, by_param = [], []
    for m in re.finditer(r'\b' + re.escape(variable) + r'\s*\[\s*("(\w+)"|(\w+))\s*\]\s*=(?!=)', body):
        if m.group(2):
            literal.append(m.group(2))
        elif m.group(3) in params:
            by_param.append(params.index(m.group(3)))
    return literal, by_param


def find_openers(sources, functions):
    """The kit's calls, then every wrapper and maker of arguments the sources define, until no
    more are found (a wrapper of a wrapper is one too)."""
    openers = [Opener(name, screen=0, args=index) for name, index in CALLS.items()]
    known = set(CALLS)
    changed = True
    while changed:
        changed = False
        for f in [f for fs in functions.values() for f in fs]:
            if (f.cls, f.name) in known or f.name in CALLS:
                continue
            body = sources[f.path][f.start:f.end]
            opener = None
            # A maker: fills an object by key and returns it.
            returned = re.search(r'\breturn\s+([^;]+);', body)
            variable = unwrap(returned.group(1).strip()) if returned else ''
            if names.IDENTIFIER.match(variable):
                keys, by_param = written_keys(body, variable, f.params)
                if keys or by_param:
                    opener = Opener(f.name, keys=keys, key_params=by_param, function=f)
            for other in openers:
                if opener or other.screen is None:
                    continue
                for call in re.finditer(r'(?<![\w.>:])' + re.escape(other.name) + r'\s*\(', body):
                    found = names.arguments(body, call.end() - 1)
                    if len(found) <= other.screen or found[other.screen] not in f.params:
                        continue
                    screen = f.params.index(found[other.screen])
                    argument = unwrap(found[other.args]) if other.args is not None and len(found) > other.args else ''
                    if argument in f.params:
                        opener = Opener(f.name, screen=screen, args=f.params.index(argument), function=f)
                    else:
                        keys, by_param = written_keys(body[:call.start()], argument, f.params) if argument else ([], [])
                        opener = Opener(f.name, screen=screen, keys=keys + other.keys, key_params=by_param,
                                        function=f)
                    break
            if opener:
                openers.append(opener)
                known.add((f.cls, f.name))
                changed = True
    return openers


def branch_of(text, offset, functions):
    """(start, end) of the branch around the offset: from the start of its function or the last
    case, else or break before it to the next one after it."""
    function = enclosing(functions, offset)
    start, end = (function.start, function.end) if function else (max(text.rfind('\n{', 0, offset), 0), len(text))
    for boundary in BRANCH.finditer(text, start, offset):
        start = boundary.end()
    after = BRANCH.search(text, offset, end)
    return start, after.start() if after else end


def row_screens(text, enumerator, classes):
    """The screens of the rows of the file's tables that hold the enumerator: the literals of
    each such row (an initializer, no statement in it) that name a screen class."""
    found = []
    for m in re.finditer(r'(?<![\w:])' + re.escape(enumerator) + r'\b(?!\s*:(?!:))', text):
        opening = text.rfind('{', 0, m.start())
        while opening >= 0 and block_end(text, opening) < m.start():
            opening = text.rfind('{', 0, opening)
        if opening < 0:
            continue
        row = text[opening:block_end(text, opening)]
        if ';' in row:
            continue
        found += [name for name in names.LITERAL.findall(row) if name in classes]
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('root')
    parser.add_argument('--folders', nargs='*', default=names.FOLDERS, help='the folders read')
    args = parser.parse_args()

    sources = names.read_sources(args.root, args.folders)
    classes = screen_classes(sources)
    functions = {path: functions_of(path, text) for path, text in sources.items()}
    openers = find_openers(sources, functions)
    problems = []

    def check(path, line, screen, key):
        read = args_of(sources, classes, screen)
        if read is None or key in read:
            return
        reads = ', '.join(sorted(read)) if read else 'none'
        problem = (f'{path}:{line}: "{screen}" is handed "{key}" but its Args read no such key '
                   f'(it reads {reads})')
        if problem not in problems:
            problems.append(problem)

    for path, text in sorted(sources.items()):
        stem = os.path.splitext(path)[0]
        neighbours = [text] + [sources[stem + s] for s in names.SUFFIXES if stem + s in sources and stem + s != path]
        seen = [o for o in openers if o.seen_in(path, text)]
        makers = {o.name: o for o in seen if o.screen is None}

        def made_keys(argument):
            """The keys a call of a maker of arguments gives, or None when the argument is none."""
            call = re.match(r'^(\w+)\s*\(', argument)
            maker = makers.get(call.group(1)) if call else None
            if maker is None:
                return None
            found = names.arguments(argument, call.end() - 1)
            keys = list(maker.keys)
            for index in maker.key_params:
                literal = re.fullmatch(r'"(\w+)"', found[index]) if index < len(found) else None
                if literal:
                    keys.append(literal.group(1))
            return keys

        def filled(start, end, pattern):
            """(key, offset) for each key written between start and end into what the pattern
            matches: by key, or by a maker's call assigned to it."""
            body = text[start:end]
            keys = [(m.group(1), start + m.start())
                    for m in re.finditer(r'(?<![\w.>])' + pattern + r'\s*\[\s*"(\w+)"\s*\]\s*=(?!=)', body)]
            for m in re.finditer(r'(?<![\w.>])' + pattern + r'\s*=(?!=)\s*([^;]+);', body):
                keys += [(key, start + m.start()) for key in made_keys(unwrap(m.group(1).strip())) or []]
            return keys

        def paired_keys(screen_field, args_field):
            """(screens, key, offset) for each key the file writes into an object's args_field,
            with the screens its screen_field holds in that branch or the rows of its case."""
            for key, offset in filled(0, len(text), r'\w+\s*(?:\.|->)\s*' + re.escape(args_field)):
                start, end = branch_of(text, offset, functions[path])
                screens = []
                for m in re.finditer(r'\w+\s*(?:\.|->)\s*' + screen_field + r'\s*=(?!=)\s*([^;]+);', text[start:end]):
                    screens += screen_names(m.group(1).strip(), neighbours)
                if not screens:
                    label = re.search(r'\bcase\s+(\w+(?:::\w+)*)\s*:$', text[:start])
                    if label:
                        screens = row_screens(text, label.group(1), classes)
                yield screens, key, offset

        for opener in seen:
            for match in re.finditer(r'(?<![\w.>:])' + re.escape(opener.name) + r'\s*\(', text):
                found = names.arguments(text, match.end() - 1)
                if opener.screen is None or len(found) <= opener.screen or names.is_declaration(found[0]):
                    continue
                function = enclosing(functions[path], match.start())
                if function and opener.function is function:
                    continue
                line = names.line_of(text, match.start())
                argument = unwrap(found[opener.args]) if opener.args is not None and len(found) > opener.args else ''
                named = re.fullmatch(r'(\w+)\s*(?:\.|->)\s*(\w+)', found[opener.screen])
                held = re.fullmatch(r'(\w+)\s*(?:\.|->)\s*(\w+)', argument)
                if named and held and named.group(1) == held.group(1):
                    # A screen and its arguments carried together, as fields of one object.
                    for screens, key, offset in paired_keys(named.group(2), held.group(2)):
                        for screen in screens:
                            check(path, names.line_of(text, offset), screen, key)
                    continue
                screens = screen_names(found[opener.screen], neighbours)
                if not screens:
                    continue
                keys = [(key, line) for key in opener.keys]
                keys += [(re.fullmatch(r'"(\w+)"', found[i]).group(1), line) for i in opener.key_params
                         if i < len(found) and re.fullmatch(r'"(\w+)"', found[i])]
                keys += [(key, line) for key in made_keys(argument) or []]
                if names.IDENTIFIER.match(argument):
                    body_start = max(text.rfind('\n{', 0, match.start()), 0)
                    for boundary in BRANCH.finditer(text, body_start, match.start()):
                        body_start = boundary.end()
                    keys += [(key, names.line_of(text, offset)) for key, offset in filled(body_start, match.start(),
                                                                                           re.escape(argument))]
                for key, at in keys:
                    for screen in screens:
                        check(path, at, screen, key)
        for row in BAR_ROW.finditer(text):
            check(path, names.line_of(text, row.start()), row.group(1), row.group(2))

    problems.sort(key=lambda p: (p.split(':')[0], int(p.split(':')[1])))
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
