#!/usr/bin/env python3
"""The screen argument check on a small tree: clean, then with one key at a time that the
receiving screen does not read (handed by a call through a constant, by a call in a branch, by
a function bar row, to a screen without Args, by a call that waits for the screen's result,
through a wrapper of the call, through a wrapper's key parameter, through a maker of arguments,
and through a plan that carries screen and arguments together), and a key written for another
branch's call.
Usage: check_screen_args_test.py"""

from check_fixture import FixtureCheckTest, main

CITY = 'screens/city/CityLayer.cpp'
LINKS = 'screens/city/CityLinks.cpp'
DOCK_READS = '"DockLayer" is handed "slots" but its Args read no such key (it reads hero_key, slot)'


class CheckScreenArgsTest(FixtureCheckTest):
    script = 'check_screen_args.py'
    fixture = 'screen_args'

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
                self.assertEqual(self.check_changed(CITY, old, new), (1, expected))

    def test_a_key_handed_on_through_a_wrapper_fails_with_its_line(self):
        cases = [
            # A wrapper taking the arguments, and one taking the key.
            (CITY, 'args["slot"] = 4;', 'args["slots"] = 4;', f'{CITY}:52: {DOCK_READS}'),
            (CITY, 'openFirst("DockLayer", "slot")', 'openFirst("DockLayer", "slots")', f'{CITY}:66: {DOCK_READS}'),
            # A maker of arguments handed to the call; assigned to a plan whose screen is the row's
            # of the case; assigned beside the screen in one branch.
            (LINKS, 'argsWith("slot", 3)', 'argsWith("slots", 3)', f'{LINKS}:54: {DOCK_READS}'),
            (LINKS, 'argsWith("slot", 1)', 'argsWith("slots", 1)', f'{LINKS}:31: {DOCK_READS}'),
            (LINKS, 'argsWith("slot", 2)', 'argsWith("slots", 2)', f'{LINKS}:35: {DOCK_READS}'),
            # The row of that case is the shop's now.
            (LINKS, '{"dock", "DockLayer", LinkExtra::Slot}', '{"dock", "ShopLayer", LinkExtra::Slot}',
             f'{LINKS}:31: "ShopLayer" is handed "slot" but its Args read no such key (it reads none)'),
        ]
        for path, old, new, expected in cases:
            with self.subTest(new=new):
                self.assertEqual(self.check_changed(path, old, new), (1, expected))


if __name__ == '__main__':
    main()
