#!/usr/bin/env python3
"""The include check on a small tree: clean, then with one include at a time that breaks
the layering (upward from a source, upward from a header, across screen areas, a project
header in angle brackets). Usage: check_includes_test.py CMAKE GENERATOR CXX_COMPILER"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', '..'))
CHECK = os.path.join(ROOT, 'scripts', 'check_includes.py')
FIXTURE = os.path.join(ROOT, 'tests', 'fixtures', 'layering')
CMAKE, GENERATOR, CXX = sys.argv[1:4] if len(sys.argv) >= 4 else ('cmake', 'Ninja', 'c++')


class CheckIncludesTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='check-includes-')
        self.addCleanup(shutil.rmtree, self.work)
        self.source = os.path.join(self.work, 'src')
        shutil.copytree(FIXTURE, self.source)

    def configure(self, *options):
        build = os.path.join(self.work, 'build')
        subprocess.run([CMAKE, '-S', self.source, '-B', build, '-G', GENERATOR,
                        f'-DCMAKE_CXX_COMPILER={CXX}', *options],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return build

    def check(self, build):
        run = subprocess.run([sys.executable, CHECK, build, '--cmake', CMAKE, '--skip'],
                             capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_includes(self):
        build = self.configure()
        self.assertEqual(self.check(build), (0, ''))
        cases = [
            # (file, header it now includes as written, the line the check must print)
            ('low/Low.cpp', '"high/High.h"', 'low/Low.cpp:2: includes "high/High.h" of high, which low does not link'),
            ('mid/Mid.h', '"screens/a/A.h"',
             'mid/Mid.h:2: includes "screens/a/A.h" of screens_a, which mid does not link'),
            ('screens/a/A.cpp', '"screens/b/B.h"',
             'screens/a/A.cpp:2: includes "screens/b/B.h" of screens_b, which screens_a does not link'),
            ('low/Low.cpp', '<high/High.h>', 'low/Low.cpp:2: includes <high/High.h> of high, which low does not link'),
        ]
        for path, header, expected in cases:
            with self.subTest(path=path, header=header):
                full = os.path.join(self.source, path)
                with open(full) as f:
                    original = f.read()
                lines = original.splitlines(keepends=True)
                lines.insert(1, f'#include {header}\n')
                with open(full, 'w') as f:
                    f.writelines(lines)
                code, out = self.check(build)
                with open(full, 'w') as f:
                    f.write(original)
                self.assertEqual((code, out.strip()), (1, expected))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
