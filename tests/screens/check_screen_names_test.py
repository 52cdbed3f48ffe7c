#!/usr/bin/env python3
"""The screen name check on a small tree: clean, then with one name at a time that nothing
registers (a literal, a constant, an array's element, a name handed on through a parameter, a
named loader's layout class handed on, a screen opened for its result), a pending row the tree
has since registered, a malformed pending row, and an area index that misses a screen, names one
its folder does not register or has a line of the wrong shape.
Usage: check_screen_names_test.py"""

import os

from check_fixture import FixtureCheckTest, main


class CheckScreenNamesTest(FixtureCheckTest):
    script = 'check_screen_names.py'
    fixture = 'screen_names'

    def arguments(self):
        return ['--pending', os.path.join(self.source, 'pending.txt')]

    def test_clean_tree_passes_and_writes_the_table(self):
        table = os.path.join(self.work, 'generated', 'registered.inc')
        self.assertEqual(self.check('--table', table), (0, ''))
        with open(table) as f:
            self.assertEqual(f.read(), '"DockLayer",\n"HarbourMapLayer",\n"ShopLayer",\n')

    def test_a_name_nothing_registers_fails_with_its_line(self):
        dock = 'screens/harbour/DockLayer.cpp'
        cases = [
            (dock, 'kShop[] = "ShopLayer"', 'kShop[] = "ShoopLayer"',
             f'{dock}:12: "ShoopLayer" is asked of openNamed (through kShop) but no screen registers it and no '
             'pending row names it'),
            (dock, '{"DockLayer", "ShopLayer"}', '{"DockLayer", "ShopLayr"}',
             f'{dock}:17: "ShopLayr" is asked of loadNamed (through kPages) but no screen registers it and no '
             'pending row names it'),
            (dock, 'isScreenNamed(node, "ShopLayer")', 'isScreenNamed(node, "ShopScreen")',
             f'{dock}:27: "ShopScreen" is asked of isScreenNamed but no screen registers it and no pending row '
             'names it'),
            (dock, 'openInPlace("RaidLayer")', 'openInPlace("RadLayer")',
             f'{dock}:22: "RadLayer" is shaped as a screen name but no screen registers it and no pending row '
             'names it'),
            # A named loader's layout class is no screen, handed on from anywhere but its loader.
            (dock, 'openInPlace("RaidLayer")', 'openInPlace("HarbourDockLayer")',
             f'{dock}:22: "HarbourDockLayer" is shaped as a screen name but no screen registers it and no '
             'pending row names it'),
            ('screens/harbour/ShopLayer.cpp', 'findOpenScreen("DockLayer")', 'findOpenScreen("DocLayer")',
             'screens/harbour/ShopLayer.cpp:6: "DocLayer" is asked of findOpenScreen but no screen registers it '
             'and no pending row names it'),
            (dock, 'kStall[] = "ShopLayer"', 'kStall[] = "ShopStall"',
             f'{dock}:36: "ShopStall" is asked of openNamedForResult (through kStall) but no screen registers '
             'it and no pending row names it'),
        ]
        for path, old, new, expected in cases:
            with self.subTest(new=new):
                self.assertEqual(self.check_changed(path, old, new), (1, expected))

    def test_every_registered_screen_is_in_its_folders_index(self):
        index = 'screens/harbour/INDEX.md'
        cases = [
            ('- `ShopLayer`: the shop\n', '',
             'screens/harbour/ShopLayer.cpp:11: "ShopLayer" is registered but screens/harbour/INDEX.md does not '
             'list it'),
            ('`ShopLayer`: the shop', '`ShoppeLayer`: the shop',
             f'{index}:5: "ShoppeLayer" is listed but no screen of screens/harbour registers it\n'
             'screens/harbour/ShopLayer.cpp:11: "ShopLayer" is registered but screens/harbour/INDEX.md does not '
             'list it'),
            ('`DockLayer`: the dock', '`DockLayer` the dock',
             f'{index}:3: an index line is "- `Name`: what the player sees there"\n'
             'screens/harbour/DockLayer.cpp:30: "DockLayer" is registered but screens/harbour/INDEX.md does not '
             'list it'),
        ]
        for old, new, expected in cases:
            with self.subTest(new=new):
                self.assertEqual(self.check_changed(index, old, new), (1, expected))

    def test_a_pending_row_of_a_registered_screen_is_stale(self):
        self.replace('pending.txt', 'RaidLayer raids', 'RaidLayer raids\nShopLayer harbour')
        pending = os.path.join(self.source, 'pending.txt')
        self.assertEqual(self.check(), (1, f'{pending}:3: "ShopLayer" is registered now: take its pending row away'))

    def test_a_pending_row_names_the_area_that_builds_it(self):
        self.replace('pending.txt', 'RaidLayer raids', 'RaidLayer')
        pending = os.path.join(self.source, 'pending.txt')
        code, out = self.check()
        self.assertEqual(code, 1)
        self.assertIn(f'{pending}:2: a pending row is "Name WORK" (WORK: the area that builds it)', out)


if __name__ == '__main__':
    main()
