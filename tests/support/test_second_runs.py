"""second_runs.py on CTest's own output: which tests it names, and that
CTest's summary still closes what it writes."""

import io
import unittest

from second_runs import main

# What `ctest -j2 --output-on-failure --repeat until-pass:2` wrote, cut down:
# each outcome CTest prints once on a first run and once on a second.
CTEST_OUTPUT = """\
Test project /work/build/all
    Start 3: windows.e2e.menu_first_screen
    Start 1: Files/BadSoundFileTest.FailsWithoutPlayingAnything/Empty
1/7 Test #3: windows.e2e.menu_first_screen ....................***Failed    31.05 sec
FAILED menu_first_screen: timed out waiting for the menu
1/7 Test #1: Files/BadSoundFileTest.FailsWithoutPlayingAnything/Empty ...   Passed    0.51 sec
    Start 3: windows.e2e.menu_first_screen
    Start 4: e2e.stalls
2/7 Test #4: e2e.stalls .......................................***Timeout  1500.01 sec
    Start 4: e2e.stalls
    Test #3: windows.e2e.menu_first_screen ....................   Passed    6.20 sec
    Test #4: e2e.stalls .......................................   Passed    3.00 sec
    Start 5: crashes
5/7 Test #5: crashes ..........................................***Exception: SegFault  0.02 sec
    Start 5: crashes
    Test #5: crashes ..........................................***Exception: SegFault  0.02 sec
    Start 6: e2e.not_on_linux
6/7 Test #6: e2e.not_on_linux .................................***Skipped   0.10 sec
    Start 7: fails_twice
7/7 Test #7: fails_twice ......................................***Failed    0.02 sec
    Start 7: fails_twice
    Test #7: fails_twice ......................................***Failed    0.02 sec

71% tests passed, 2 tests failed out of 7

Total Test time (real) =   1535.00 sec

The following tests FAILED:
\t  5 - crashes (SEGFAULT)
\t  7 - fails_twice (Failed)
Errors while running CTest
"""

SUMMARY_START = CTEST_OUTPUT.index("71% tests passed")


def filtered(text):
    out = io.StringIO()
    main(io.StringIO(text), out)
    return out.getvalue()


class SecondRunsTest(unittest.TestCase):
    def test_names_each_test_whose_second_run_passed_before_the_summary(self):
        self.assertEqual(
            filtered(CTEST_OUTPUT),
            CTEST_OUTPUT[:SUMMARY_START]
            + "Passed only on their second run (the first run's output is above):\n"
            + "  windows.e2e.menu_first_screen\n  e2e.stalls\n\n"
            + CTEST_OUTPUT[SUMMARY_START:])

    def test_a_run_without_second_runs_passes_through_unchanged(self):
        first_runs_only = "".join(line for line in CTEST_OUTPUT.splitlines(keepends=True)
                                  if not line.startswith("    Test #"))
        self.assertEqual(filtered(first_runs_only), first_runs_only)

    def test_output_that_ends_before_a_summary_is_all_written(self):
        cut_short = CTEST_OUTPUT[:SUMMARY_START]
        self.assertEqual(filtered(cut_short), cut_short + "Passed only on their second run (the first run's output"
                         " is above):\n  windows.e2e.menu_first_screen\n  e2e.stalls\n\n")


if __name__ == "__main__":
    unittest.main()
