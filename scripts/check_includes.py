#!/usr/bin/env python3
"""Fails when a library's source or header includes a header of a library it does not link.

Reads the link graph CMake wrote for a configured build (its file API reply, asked for by
the top-level CMakeLists), so the rule follows the build rather than a list kept by hand.
A source belongs to the targets that compile it, a header to the target compiling its
source of the same name, else to every target of its folder; an include is allowed when
one owner of the included header is the includer's own target or one it links, directly
or through others. Targets under the skipped folders (tests, tools, benchmarks) are not
checked, but their headers count as theirs.

A header is the project's when it resolves to a file of the source tree, whether it is included
with quotes or angle brackets (<vector> or <curl/curl.h> resolve to none and are not checked).

Usage: check_includes.py BUILD_DIR [--cmake CMAKE] [--source DIR] [--skip FOLDER ...]
Prints one line per offending include (file:line) and exits 1 if there is any.
"""

import argparse
import glob
import json
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"(?P<quoted>[^"]+)"|<(?P<angled>[^>]+)>)')
HEADER_SUFFIXES = ('.h', '.hpp')
CHECKED_TYPES = {'STATIC_LIBRARY', 'OBJECT_LIBRARY', 'SHARED_LIBRARY', 'MODULE_LIBRARY', 'EXECUTABLE'}


def load_targets(build, cmake):
    reply = os.path.join(build, '.cmake', 'api', 'v1', 'reply')
    indexes = sorted(glob.glob(os.path.join(reply, 'index-*.json')))
    if not indexes:
        # The first configure of a build asks for the reply without reading it yet: once more.
        subprocess.run([cmake, build], stdout=subprocess.DEVNULL, check=False)
        indexes = sorted(glob.glob(os.path.join(reply, 'index-*.json')))
    if not indexes:
        sys.exit(f'check_includes: no CMake file API reply in {reply}: configure the build again')
    with open(indexes[-1]) as f:
        index = json.load(f)
    model_file = None
    for obj in index.get('objects', []):
        if obj.get('kind') == 'codemodel':
            model_file = obj['jsonFile']
    if model_file is None:
        sys.exit('check_includes: the reply holds no code model: configure the build again')
    with open(os.path.join(reply, model_file)) as f:
        model = json.load(f)
    source_root = model['paths']['source']
    configuration = model['configurations'][0]
    targets = {}
    for entry in configuration['targets']:
        with open(os.path.join(reply, entry['jsonFile'])) as f:
            data = json.load(f)
        targets[data['id']] = data
    return source_root, targets


def closure(start, targets):
    seen = set()
    stack = [start]
    while stack:
        current = stack.pop()
        for dep in targets[current].get('dependencies', []):
            if dep['id'] not in seen:
                seen.add(dep['id'])
                stack.append(dep['id'])
    return seen


def under(path, folder):
    return folder in ('', '.') or path == folder or path.startswith(folder.rstrip('/') + '/')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('--cmake', default='cmake', help='the cmake that configured the build')
    parser.add_argument('--source', help='the source tree (default: the one the build was configured from)')
    parser.add_argument('--skip', nargs='*', default=['tests', 'tools', 'bench'],
                        help='folders whose targets are not checked')
    args = parser.parse_args()

    source_root, targets = load_targets(args.build, args.cmake)
    source_root = os.path.realpath(args.source or source_root)
    build_root = os.path.realpath(args.build)

    # Every source a target compiles, and the folders they lie in (relative to the source root).
    compiled = {}
    folder_owners = {}
    in_scope = set()
    for tid, data in targets.items():
        if data.get('type') not in CHECKED_TYPES:
            continue
        home = data['paths']['source']
        if not any(under(home, skip) for skip in args.skip):
            in_scope.add(tid)
        for source in data.get('sources', []):
            if source.get('isGenerated'):
                continue
            path = os.path.normpath(source['path'])
            if os.path.isabs(path) or path.startswith('..') or not under(path, home):
                continue
            compiled.setdefault(path, set()).add(tid)
            folder_owners.setdefault(os.path.dirname(path), set()).add(tid)

    def owners_of(path):
        # A header belongs to the target compiling its source of the same name; one without
        # a source belongs to every target of its folder.
        if path in compiled:
            return compiled[path]
        stem = os.path.splitext(path)[0]
        for suffix in ('.cpp', '.cc', '.c'):
            if stem + suffix in compiled:
                return compiled[stem + suffix]
        return folder_owners.get(os.path.dirname(path), set())

    files = set()
    for path, tids in compiled.items():
        if tids & in_scope:
            files.add(path)
    for folder, tids in folder_owners.items():
        if not tids & in_scope:
            continue
        for name in os.listdir(os.path.join(source_root, folder)):
            if name.endswith(HEADER_SUFFIXES):
                files.add(os.path.join(folder, name))

    reach = {}

    def allowed(tid):
        if tid not in reach:
            reach[tid] = closure(tid, targets) | {tid}
        return reach[tid]

    problems = []
    for path in sorted(files):
        mine = owners_of(path) & in_scope
        if not mine:
            continue
        may = set().union(*(allowed(t) for t in mine))
        full = os.path.join(source_root, path)
        try:
            with open(full, encoding='utf-8', errors='replace') as f:
                lines = f.readlines()
        except OSError:
            continue
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group('quoted') or match.group('angled')
            # Includes are relative to the root; only a quoted one may also be the includer's neighbour.
            candidates = [os.path.join(source_root, included)]
            if match.group('quoted'):
                candidates.append(os.path.join(os.path.dirname(full), included))
                written = f'"{included}"'
            else:
                written = f'<{included}>'
            resolved = next((c for c in candidates if os.path.isfile(c)), None)
            if resolved is None:
                continue
            resolved = os.path.realpath(resolved)
            if resolved.startswith(build_root + os.sep) or not resolved.startswith(source_root + os.sep):
                continue
            theirs = owners_of(os.path.relpath(resolved, source_root))
            if not theirs or theirs & may:
                continue
            their_names = ', '.join(sorted(targets[t]['name'] for t in theirs))
            my_names = ', '.join(sorted(targets[t]['name'] for t in mine))
            problems.append(f'{path}:{number}: includes {written} of {their_names}, '
                            f'which {my_names} does not link')
    for problem in sorted(set(problems)):
        print(problem)
    if problems:
        print(f'check_includes: {len(set(problems))} include(s) reach above what their library links',
              file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
