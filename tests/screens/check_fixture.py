"""The base of the source checks' own tests: each test runs its check on a fresh copy of the
check's fixture tree, changed as the test needs."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', '..'))


class FixtureCheckTest(unittest.TestCase):
    # The check (a script of scripts/) and its fixture (a tree of tests/fixtures/).
    script = None
    fixture = None

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='check-fixture-')
        self.addCleanup(shutil.rmtree, self.work)
        self.source = os.path.join(self.work, 'src')
        shutil.copytree(os.path.join(ROOT, 'tests', 'fixtures', self.fixture), self.source)

    def arguments(self):
        """What the check is given after the tree's root."""
        return []

    def check(self, *extra):
        """The check's exit status and output on the tree as it stands."""
        script = os.path.join(ROOT, 'scripts', self.script)
        run = subprocess.run([sys.executable, script, self.source, *self.arguments(), *extra], capture_output=True,
                             text=True)
        return run.returncode, run.stdout.strip()

    def replace(self, path, old, new):
        full = os.path.join(self.source, path)
        with open(full) as f:
            text = f.read()
        self.assertIn(old, text)
        with open(full, 'w') as f:
            f.write(text.replace(old, new, 1))

    def check_changed(self, path, old, new):
        """The check's verdict on the tree with one change, undone afterwards."""
        full = os.path.join(self.source, path)
        with open(full) as f:
            original = f.read()
        self.replace(path, old, new)
        try:
            return self.check()
        finally:
            with open(full, 'w') as f:
                f.write(original)


def main():
    """Runs the calling test file's tests (its command line is the test's, not unittest's)."""
    unittest.main(module='__main__', argv=sys.argv[:1])
