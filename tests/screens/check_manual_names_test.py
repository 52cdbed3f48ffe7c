#!/usr/bin/env python3
"""The manual name check on a small tree: clean (identifiers, paths with placeholders and build
paths, pressed names, and the quoted texts, keys and requests it leaves alone), then with one
name at a time the tree lacks: an identifier in a fenced block and in an inline span, a member
name in quotes, a pressed name, a header, a path, and a name only another manual has.
Usage: check_manual_names_test.py"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', '..'))
CHECK = os.path.join(ROOT, 'scripts', 'check_manual_names.py')
FIXTURE = os.path.join(ROOT, 'tests', 'fixtures', 'manual_names')
MANUAL = 'README.md'


class CheckManualNamesTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='check-manual-names-')
        self.addCleanup(shutil.rmtree, self.work)
        self.source = os.path.join(self.work, 'src')
        shutil.copytree(FIXTURE, self.source)

    def check(self):
        run = subprocess.run([sys.executable, CHECK, self.source, MANUAL], capture_output=True, text=True)
        return run.returncode, run.stdout.strip()

    def test_clean_manual_passes(self):
        self.assertEqual(self.check(), (0, ''))

    def test_a_name_the_tree_lacks_fails_with_its_line(self):
        lacks = 'is named in code but nothing in the tree is called so'
        no_path = 'is named in code but no file or folder is so'
        cases = [
            ('&DockLayer::onCollect);  //', '&DockLayer::onCollected);  //', f'{MANUAL}:13: `onCollected` {lacks}'),
            ('`dock_rules::plunderCopper`', '`dock_rules::plunderRum`', f'{MANUAL}:5: `plunderRum` {lacks}'),
            ('b.control("CollectBtn"', 'b.control("CollectButton"', f'{MANUAL}:13: `CollectButton` {lacks}'),
            ('press("DockLayer.CollectBtn")', 'press("DockPage.CollectBtn")', f'{MANUAL}:5: `DockPage` {lacks}'),
            ('#include "shell/kit/DockHelpers.h"', '#include "shell/kit/DockHelper.h"',
             f'{MANUAL}:9: `shell/kit/DockHelper.h` {no_path}'),
            ('`screens/<area>/`', '`screens/<area>/<Screen>Rules.h`',
             f'{MANUAL}:4: `screens/<area>/<Screen>Rules.h` {no_path}'),
            # A manual never vouches for a name: only the tree's other files do.
            ('Plain words', '`OnlyInNotes` and plain words', f'{MANUAL}:6: `OnlyInNotes` {lacks}'),
        ]
        full = os.path.join(self.source, MANUAL)
        with open(full) as f:
            original = f.read()
        for old, new, expected in cases:
            with self.subTest(new=new):
                self.assertIn(old, original)
                with open(full, 'w') as f:
                    f.write(original.replace(old, new, 1))
                self.assertEqual(self.check(), (1, expected))
        with open(full, 'w') as f:
            f.write(original)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
