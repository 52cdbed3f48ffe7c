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
  `RecordView`, `m_slider`, `kView`, `onNodeLoaded`) must occur as a whole word in some file's code;
  a plain word (`cell`, `press`, `Screen`) is prose or a placeholder and is not read;
- a scoped name (`RecordView::required`, `tide::test::StandinSession::settle`) must name, at each
  '::' after a scope shaped as code, a member of that scope: the C++ code writes the pair so, or
  a declaration of the scope (class, struct, enum, namespace) or of one of its bases holds the
  member's name. A scope the tree declares nowhere, a scope that is a plain word (`std`, the
  placeholder `Screen`) and a member written `k...` are not read;
- a text in double quotes is the system's data (a text key "@...", a timeline "in", a text
  shown) and is not read, except a name shaped as code ("EnsureBtn", "MissionInfoLayer": a
  layout's member or path, a screen; pressed as "TavernEnlistLayer.EnsureBtn" or
  "BuildingsMenu#6"), an included header and a request;
- a request (a text in quotes, or a whole inline span, of lower-case words joined by dots:
  "rtavern.pay_enlist", `island.get_list`; a file name such as "item_nothing.jpg" aside) must be
  one the game sends: a string literal of that shape in the game's sources (the folders the
  screen name check reads). A span the tree's code writes so outside a string is code, not a
  request: a member call (`b.path`), a test's name (`screens.names`).

Names are looked up in code, not in comments: the tree's C++, Python, shell, CMake and tap
script comments are blanked before its words are read (string literals stay), so a name that
lives on only in a note vouches for nothing.

Usage: check_manual_names.py ROOT MANUAL [MANUAL ...]  (manuals relative to ROOT)
Prints one line per name nothing in the tree has (manual:line) and exits 1 if there is any.
"""

import argparse
import fnmatch
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_screen_names as sources  # noqa: E402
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
# A request's name: lower-case words joined by dots ("rtavern.pay_enlist", "game.hello").
REQUEST = re.compile(r'[a-z][a-z0-9_]*(?:\.[a-z][a-z0-9_]*)+')
# The extensions that make such a token a file's name ("item_nothing.jpg"), not a request.
FILE_NAME_EXTENSIONS = frozenset(
    'h cpp py sh taps json jsonl md txt cmake xml plist png jpg jpeg webp tif tiff pvr mp3 wav ogg '
    'caf tdbi fnt ttf sprites hanims rig log zip'.split())
# A chain of names joined by dots, as code writes a member call or a test's name.
DOTTED = re.compile(r'(?<![\w.])[A-Za-z_]\w*(?:\.[A-Za-z_]\w*)+')
CPP_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c')
# A scope and the member after it, as code writes them ("RecordView::required").
SCOPED = re.compile(r'\b([A-Za-z_]\w*)\s*::\s*(~?[A-Za-z_]\w*)')
# A declaration that opens a scope, up to its brace ("Screen##Loader" is a macro's, no Screen).
DECLARATION = re.compile(r'\b(?:class|struct|union|namespace|enum(?:\s+(?:class|struct))?)\s+(?:\w+\s*::\s*)*'
                         r'(?P<name>\w+)(?![\w#])(?P<clause>[^;{}()]*)\{')
BRACE = re.compile(r'[{}]')
# The keywords of a base clause, which name no base.
BASE_KEYWORDS = frozenset('public protected private virtual final'.split())
# Strings of the C++ sources, once their comments are blanked: literals and characters.
CPP_STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'')
# '#' comments and strings by language. Python's '#' opens a comment anywhere outside a string;
# the shell's, CMake's and a tap script's only at a line's start or after a blank ("$#",
# "NAME#TAG" are none), and a tap script has no strings (an apostrophe is text).
AFTER_BLANK = r'(?:^|(?<=\s))#[^\n]*'
HASH_COMMENTED = {
    '.py': (r'#[^\n]*', r"'''.*?'''|\"\"\".*?\"\"\"|'(?:[^'\\\n]|\\.)*'|\"(?:[^\"\\\n]|\\.)*\""),
    '.sh': (AFTER_BLANK, r"'[^'\n]*'|\"(?:[^\"\\]|\\.)*\""),
    '.cmake': (AFTER_BLANK, r'"(?:[^"\\]|\\.)*"'),
    '.taps': (AFTER_BLANK, None),
}
HASH_PATTERNS = {
    suffix: re.compile(f'(?P<comment>{comment})' + (f'|(?P<string>{string})' if string else ''), re.S | re.M)
    for suffix, (comment, string) in HASH_COMMENTED.items()
}


def is_code_shaped(word):
    return '_' in word or any(c.isupper() for c in word[1:])


def is_request(token):
    return bool(REQUEST.fullmatch(token)) and token.rsplit('.', 1)[1] not in FILE_NAME_EXTENSIONS


class Tree:
    """What a manual's names are looked up in."""

    def __init__(self):
        self.words = set()  # whole words of the files but Markdown, comments aside
        self.paths = set()  # files and folders, relative to the root
        self.requests = set()  # the requests the game's sources send
        self.chains = set()  # chains of names the code writes outside strings ("b.path")
        self.scoped = set()  # (scope, member) pairs the C++ code writes with a '::' between
        self.declared = {}  # the declarations of a scope: [(base names, body)] by name

    def read_declarations(self, text):
        """Keeps what the C++ text declares: each class, struct, union, enum and namespace (which
        may open many times) with its bases and its body."""
        closing = {}
        stack = []
        for brace in BRACE.finditer(text):
            if brace.group(0) == '{':
                stack.append(brace.start())
            elif stack:
                closing[stack.pop()] = brace.start()
        for match in DECLARATION.finditer(text):
            name, clause = match.group('name', 'clause')
            opening = match.end() - 1
            clause = clause.split(':', 1)[1] if ':' in clause else ''
            bases = {w for w in WORD.findall(clause) if w not in BASE_KEYWORDS and w != name}
            self.declared.setdefault(name, []).append((bases, text[match.end():closing.get(opening, len(text))]))

    def has_member(self, scope, member, seen=None):
        """Whether the scope, or a base of it, declares the member; None when the code declares no
        scope of that name."""
        if (scope, member) in self.scoped:
            return True
        declared = self.declared.get(scope)
        if not declared:
            return None
        seen = (seen or set()) | {scope}
        word = re.compile(r'(?<![\w~])' + re.escape(member) + r'\b')
        for bases, body in declared:
            if word.search(body):
                return True
            if any(self.has_member(base, member, seen) for base in bases - seen):
                return True
        return False


def split_code(name, text):
    """(code, bare): the file's text with its comments blanked, which its words are read from,
    and with its strings blanked too, which its chains of names are read from (None for a file
    that is no program: data, tap scripts, prose)."""
    if name.endswith(CPP_SUFFIXES):
        code = sources.strip_comments(text)
        return code, CPP_STRING.sub(' ', code)
    suffix = '.cmake' if name == 'CMakeLists.txt' else os.path.splitext(name)[1]
    pattern = HASH_PATTERNS.get(suffix)
    if pattern is None:
        return text, None
    code = pattern.sub(lambda m: ' ' if m.group('comment') is not None else m.group(0), text)
    return code, (None if suffix == '.taps' else pattern.sub(' ', text))


def links_of(chain):
    """Every run of two or more names of a chain: "a.b.c" has "a.b", "b.c" and itself."""
    parts = chain.split('.')
    return {'.'.join(parts[i:j]) for i in range(len(parts)) for j in range(i + 2, len(parts) + 1)}


def read_tree(root):
    tree = Tree()
    for directory, folders, files in os.walk(root):
        relative = os.path.relpath(directory, root)
        if relative == '.':
            folders[:] = [f for f in folders if not SKIPPED_TOP.match(f)]
        else:
            tree.paths.add(relative.replace(os.sep, '/'))
        game_source = relative.split(os.sep)[0] in sources.FOLDERS
        for name in files:
            path = os.path.join(directory, name)
            tree.paths.add(os.path.relpath(path, root).replace(os.sep, '/'))
            if name.endswith('.md'):
                continue
            try:
                with open(path, 'rb') as f:
                    data = f.read()
            except OSError:
                continue
            if b'\0' in data[:4096]:
                continue
            code, bare = split_code(name, data.decode('utf-8', errors='replace'))
            tree.words.update(WORD.findall(code))
            if name.endswith(CPP_SUFFIXES):
                tree.read_declarations(bare)
                tree.scoped.update(SCOPED.findall(bare))
            for chain in DOTTED.findall(bare or ''):
                tree.chains.update(links_of(chain))
            if game_source and name.endswith(sources.SUFFIXES):
                tree.requests.update(s[1:-1] for s in CPP_STRING.findall(code) if s[0] == '"' and is_request(s[1:-1]))
    return tree


def code_of(text):
    """(line, code, span) for each line of code of the manual: the lines of fenced blocks whole
    (span False), and each inline span of the other lines (span True)."""
    inside = False
    for number, line in enumerate(text.split('\n'), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if inside:
            yield number, line, False
        else:
            for span in INLINE.findall(line):
                yield number, span, True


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


def names_in(code, span):
    """(kind, name) for each name of a piece of code that is checked: 'path', 'word', 'member'
    (a scoped name, after the words of its parts), 'request' (a quoted one), or 'code or request'
    (a whole inline span)."""
    found = []
    if span and is_request(code.strip()):
        found.append(('code or request', code.strip()))
    for quoted in QUOTED.findall(code):
        named = PRESSED.fullmatch(quoted)
        if is_request(quoted):
            found.append(('request', quoted))
        elif INCLUDED.match(quoted) and '/' in quoted:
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
        # "award_cell_styles::k..." stands for any member.
        if '::' in match.group(0) and not rest.startswith('...', match.end()):
            found.append(('member', match.group(0)))
    return found


def known(kind, name, tree):
    if kind == 'member':
        parts = name.split('::')
        # A plain word before '::' (`Screen::handler`, `std::string`) may be a placeholder.
        return all(not is_code_shaped(scope) or tree.has_member(scope, member) is not False
                   for scope, member in zip(parts, parts[1:]))
    if kind == 'word':
        return name in tree.words
    if kind == 'path':
        return path_exists(name, tree.paths)
    return name in tree.requests or (kind == 'code or request' and name in tree.chains)


FAULTS = {
    'word': 'is named in code but nothing in the tree is called so',
    'member': 'is named in code but its scope declares no such member',
    'path': 'is named in code but no file or folder is so',
    'request': 'is named as a request but the game sends none of that name',
    'code or request': 'is named as a request but the game sends none of that name',
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('root')
    parser.add_argument('manuals', nargs='+')
    args = parser.parse_args()

    tree = read_tree(args.root)
    problems = []
    for manual in args.manuals:
        with open(os.path.join(args.root, manual), encoding='utf-8') as f:
            text = f.read()
        seen = set()
        for number, code, span in code_of(text):
            for kind, name in names_in(code, span):
                if (kind, name) in seen or known(kind, name, tree):
                    continue
                seen.add((kind, name))
                # A scoped name whose part the tree lacks is told once, by that part.
                if kind == 'member' and any(('word', part) in seen for part in name.split('::')):
                    continue
                problems.append(f'{manual}:{number}: `{name}` {FAULTS[kind]}')
    return report(problems, 'check_manual_names', "name(s) of the manuals the tree lacks")


if __name__ == '__main__':
    sys.exit(main())
