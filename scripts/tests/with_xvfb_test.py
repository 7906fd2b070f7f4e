#!/usr/bin/env python3
"""The virtual display wrapper: many runs started at once each get a display of their own that answers,
and the command's exit code comes back."""
import os
import subprocess
import sys
import tempfile
import unittest

WRAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "with-xvfb")

# Each run notes its display while it holds it, then proves the server listens on that display's socket.
PROBE = 'echo "$DISPLAY" > "$1"; sleep 1; test -S "/tmp/.X11-unix/X${DISPLAY#:}"'


# As many as the window tests of a sanitizer run start within a few seconds; xvfb-run -a lost about one in
# four of them this way.
RUNS = 60


class WithXvfb(unittest.TestCase):
    def test_runs_started_together_each_get_their_own_display(self):
        with tempfile.TemporaryDirectory() as folder:
            runs = [
                subprocess.Popen([WRAPPER, "-s", "-screen 0 640x480x24 -noreset", "sh", "-c", PROBE, "sh",
                                  os.path.join(folder, str(i))], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE)
                for i in range(RUNS)
            ]
            failures = [r.communicate()[1].decode(errors="replace") for r in runs if r.wait() != 0]
            self.assertEqual(failures, [])
            displays = {open(os.path.join(folder, str(i))).read().strip() for i in range(RUNS)}
            self.assertEqual(len(displays), RUNS, displays)

    def test_exit_code_of_the_command_and_a_missing_command(self):
        self.assertEqual(subprocess.run([WRAPPER, "sh", "-c", "exit 7"]).returncode, 7)
        missing = subprocess.run([WRAPPER], stderr=subprocess.PIPE)
        self.assertEqual(missing.returncode, 2)
        self.assertIn("Befehl fehlt", missing.stderr.decode())


if __name__ == "__main__":
    sys.exit(unittest.main())
