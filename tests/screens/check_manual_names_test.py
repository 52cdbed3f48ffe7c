#!/usr/bin/env python3
"""The manual name check on a small tree: clean (identifiers, paths with placeholders and build
paths, pressed names, the quoted texts and keys it leaves alone, the requests the code sends, a
member call shaped as a request, and names after a "//" or '#' inside a string), then with one
name at a time the tree lacks: an identifier in a fenced block and in an inline span, a member
name in quotes, a pressed name, a header, a path, a name only another manual has, a request no
code sends, and names the tree has only in a comment.
Usage: check_manual_names_test.py"""

from check_fixture import FixtureCheckTest, main


class CheckManualNamesTest(FixtureCheckTest):
    script = 'check_manual_names.py'
    fixture = 'manual_names'
    # The manual checked, the fixture's.
    manual = 'README.md'

    def arguments(self):
        return [self.manual]

    def test_clean_manual_passes(self):
        self.assertEqual(self.check(), (0, ''))

    def test_a_name_the_tree_lacks_fails_with_its_line(self):
        manual = self.manual
        lacks = 'is named in code but nothing in the tree is called so'
        no_path = 'is named in code but no file or folder is so'
        cases = [
            ('&DockLayer::onCollect);  //', '&DockLayer::onCollected);  //', f'{manual}:13: `onCollected` {lacks}'),
            ('`dock_rules::plunderCopper`', '`dock_rules::plunderRum`', f'{manual}:5: `plunderRum` {lacks}'),
            ('b.control("CollectBtn"', 'b.control("CollectButton"', f'{manual}:13: `CollectButton` {lacks}'),
            ('press("DockLayer.CollectBtn")', 'press("DockPage.CollectBtn")', f'{manual}:5: `DockPage` {lacks}'),
            ('#include "shell/kit/DockHelpers.h"', '#include "shell/kit/DockHelper.h"',
             f'{manual}:9: `shell/kit/DockHelper.h` {no_path}'),
            ('`screens/<area>/`', '`screens/<area>/<Screen>Rules.h`',
             f'{manual}:4: `screens/<area>/<Screen>Rules.h` {no_path}'),
            # A manual never vouches for a name: only the tree's other files do.
            ('Plain words', '`OnlyInNotes` and plain words', f'{manual}:6: `OnlyInNotes` {lacks}'),
        ]
        for old, new, expected in cases:
            with self.subTest(new=new):
                self.assertEqual(self.check_changed(manual, old, new), (1, expected))

    def test_a_request_the_code_does_not_send_fails(self):
        manual = self.manual
        unsent = 'is named as a request but the game sends none of that name'
        cases = [
            # Quoted, in a fenced block's comment, and a whole inline span.
            ('"rdock.gain_plunder"', '"rdock.gain_rum"', f'{manual}:13: `rdock.gain_rum` {unsent}'),
            ('`rdock.get_targets`', '`dock.get_targets`', f'{manual}:19: `dock.get_targets` {unsent}'),
        ]
        for old, new, expected in cases:
            with self.subTest(new=new):
                self.assertEqual(self.check_changed(manual, old, new), (1, expected))

    def test_a_name_the_tree_has_only_in_a_comment_fails(self):
        manual = self.manual
        lacks = 'is named in code but nothing in the tree is called so'
        helpers = 'shell/kit/DockHelpers.h'
        dock = 'screens/harbour/DockLayer.cpp'
        report = 'tools/harbour_report.py'
        declared = 'int plunderCopper(const DockLayer& dock);'
        cases = [
            (helpers, declared, f'// {declared}', f'{manual}:5: `plunderCopper` {lacks}'),
            (helpers, declared, f'/* {declared} */', f'{manual}:5: `plunderCopper` {lacks}'),
            (report, "'# plunder', *rules.report_lines(docks)]))  # the heading",
             "'# plunder']))  # the heading, then rules.report_lines(docks),", f'{manual}:20: `report_lines` {lacks}'),
            (dock, '    sendRequest("rdock.gain_plunder"', '    // sendRequest("rdock.gain_plunder"',
             f'{manual}:13: `rdock.gain_plunder` is named as a request but the game sends none of that name'),
        ]
        for path, old, new, expected in cases:
            with self.subTest(path=path, new=new):
                self.assertEqual(self.check_changed(path, old, new), (1, expected))


if __name__ == '__main__':
    main()
