#!/usr/bin/env python3
"""The manual name check on a small tree: clean (identifiers, paths with placeholders and build
paths, pressed names, the quoted texts and keys it leaves alone, the requests the code sends, a
member call shaped as a request, names after a "//" or '#' inside a string, a class's member
declared by its base, and a placeholder's member), then with one name at a time the tree
lacks: an identifier in a fenced block and in an inline span, a member name in quotes, a pressed
name, a header, a path, a name only another manual has, a request no code sends, names the tree
has only in a comment, and a member named on a class that does not declare it.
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

    # The check's verdicts on a name the tree lacks.
    LACKS = 'is named in code but nothing in the tree is called so'
    NO_PATH = 'is named in code but no file or folder is so'
    UNSENT = 'is named as a request but the game sends none of that name'

    def assert_each_fails(self, cases):
        """Each (file, old, new, the line the check prints) fails alone."""
        for path, old, new, expected in cases:
            with self.subTest(path=path, new=new):
                self.assertEqual(self.check_changed(path, old, new), (1, expected))

    def test_a_name_the_tree_lacks_fails_with_its_line(self):
        manual = self.manual
        self.assert_each_fails([
            (manual, '&DockLayer::onCollect);  //', '&DockLayer::onCollected);  //',
             f'{manual}:13: `onCollected` {self.LACKS}'),
            (manual, '`dock_rules::plunderCopper`', '`dock_rules::plunderRum`',
             f'{manual}:5: `plunderRum` {self.LACKS}'),
            (manual, 'b.control("CollectBtn"', 'b.control("CollectButton"',
             f'{manual}:13: `CollectButton` {self.LACKS}'),
            (manual, 'press("DockLayer.CollectBtn")', 'press("DockPage.CollectBtn")',
             f'{manual}:5: `DockPage` {self.LACKS}'),
            (manual, '#include "shell/kit/DockHelpers.h"', '#include "shell/kit/DockHelper.h"',
             f'{manual}:9: `shell/kit/DockHelper.h` {self.NO_PATH}'),
            (manual, '`screens/<area>/`', '`screens/<area>/<Screen>Rules.h`',
             f'{manual}:4: `screens/<area>/<Screen>Rules.h` {self.NO_PATH}'),
            # A manual never vouches for a name: only the tree's other files do.
            (manual, 'Plain words', '`OnlyInNotes` and plain words', f'{manual}:6: `OnlyInNotes` {self.LACKS}'),
        ])

    def test_a_member_its_class_does_not_declare_fails(self):
        manual = self.manual
        member = 'is named in code but its scope declares no such member'
        self.assert_each_fails([
            # Both names are members, of another class: the word alone vouches for nothing.
            (manual, '`RecordView::required`', '`RecordView::onCollect`',
             f'{manual}:21: `RecordView::onCollect` {member}'),
            (manual, '`DockLayer::closeNow`', '`DockLayer::required`', f'{manual}:21: `DockLayer::required` {member}'),
            (manual, '&DockLayer::onCollect);  //', '&RecordView::onCollect);  //',
             f'{manual}:13: `RecordView::onCollect` {member}'),
        ])

    def test_a_request_the_code_does_not_send_fails(self):
        manual = self.manual
        self.assert_each_fails([
            # Quoted (in a fenced block's comment), and a whole inline span.
            (manual, '"rdock.gain_plunder"', '"rdock.gain_rum"', f'{manual}:13: `rdock.gain_rum` {self.UNSENT}'),
            (manual, '`rdock.get_targets`', '`dock.get_targets`', f'{manual}:19: `dock.get_targets` {self.UNSENT}'),
        ])

    def test_a_name_the_tree_has_only_in_a_comment_fails(self):
        manual = self.manual
        helpers = 'shell/kit/DockHelpers.h'
        declared = 'int plunderCopper(const DockLayer& dock);'
        self.assert_each_fails([
            (helpers, declared, f'// {declared}', f'{manual}:5: `plunderCopper` {self.LACKS}'),
            (helpers, declared, f'/* {declared} */', f'{manual}:5: `plunderCopper` {self.LACKS}'),
            ('tools/harbour_report.py', "'# plunder', *rules.report_lines(docks)]))  # the heading",
             "'# plunder']))  # the heading, then rules.report_lines(docks),",
             f'{manual}:20: `report_lines` {self.LACKS}'),
            ('screens/harbour/DockLayer.cpp', 'sendRequest("rdock.gain_plunder"', '// sendRequest("rdock.gain_plunder"',
             f'{manual}:13: `rdock.gain_plunder` {self.UNSENT}'),
        ])

if __name__ == '__main__':
    main()
