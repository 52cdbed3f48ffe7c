#!/usr/bin/env python3
"""The screen argument check on a small tree: clean, then with one key at a time that the
receiving screen does not read (handed by a call through a constant, by a call in a branch, by
a function bar row, to a screen without Args, by a call that waits for the screen's result), and
a key written for another branch's call.
Usage: check_screen_args_test.py"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', '..'))
CHECK = os.path.join(ROOT, 'scripts', 'check_screen_args.py')
FIXTURE = os.path.join(ROOT, 'tests', 'fixtures', 'screen_args')
CITY = 'screens/city/CityLayer.cpp'


class CheckScreenArgsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='check-screen-args-')
        self.addCleanup(shutil.rmtree, self.work)
        self.source = os.path.join(self.work, 'src')
        shutil.copytree(FIXTURE, self.source)

    def check(self):
        run = subprocess.run([sys.executable, CHECK, self.source], capture_output=True, text=True)
        return run.returncode, run.stdout.strip()

    def replace(self, path, old, new):
        full = os.path.join(self.source, path)
        with open(full) as f:
            text = f.read()
        self.assertIn(old, text)
        with open(full, 'w') as f:
            f.write(text.replace(old, new, 1))

    def test_clean_tree_passes(self):
        self.assertEqual(self.check(), (0, ''))

    def test_a_key_the_screen_does_not_read_fails_with_its_line(self):
        cases = [
            ('args["hero_key"] = "hero_7";', 'args["heroKey"] = "hero_7";',
             f'{CITY}:11: "DockLayer" is handed "heroKey" but its Args read no such key (it reads hero_key, slot)'),
            ('args["slot"] = JsonCore::Value(1);', 'args["row"] = JsonCore::Value(1);',
             f'{CITY}:20: "DockLayer" is handed "row" but its Args read no such key (it reads hero_key, slot)'),
            ('{1, "dock", "DockLayer", "slot", 0}', '{1, "dock", "DockLayer", "slots", 0}',
             f'{CITY}:38: "DockLayer" is handed "slots" but its Args read no such key (it reads hero_key, slot)'),
            ('{2, "shop", "ShopLayer"}', '{2, "shop", "ShopLayer", "page", 1}',
             f'{CITY}:39: "ShopLayer" is handed "page" but its Args read no such key (it reads none)'),
            ('        case 2:\n', '        case 2:\n            args["page"] = 3;\n',
             f'{CITY}:24: "ShopLayer" is handed "page" but its Args read no such key (it reads none)'),
            ('args["slot"] = JsonCore::Value(3);', 'args["slots"] = JsonCore::Value(3);',
             f'{CITY}:45: "DockLayer" is handed "slots" but its Args read no such key (it reads hero_key, slot)'),
        ]
        for old, new, expected in cases:
            with self.subTest(new=new):
                full = os.path.join(self.source, CITY)
                with open(full) as f:
                    original = f.read()
                self.replace(CITY, old, new)
                try:
                    self.assertEqual(self.check(), (1, expected))
                finally:
                    with open(full, 'w') as f:
                        f.write(original)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
