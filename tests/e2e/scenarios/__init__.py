"""Every end-to-end scenario by the name CTest knows it by, gathered from
the files of one behaviour each."""

from checks import Scenarios

from . import (
    adb_troubles, compiling, cut_short, ending, fake_phones, going_on, health_check, hostile_output, kept_compile,
    menu_and_settings, payoff_and_fit, progress, record, several_phones, space_taken, start_times, verdicts,
    widths, wireless_debugging,
)

BEHAVIOURS = [menu_and_settings, compiling, adb_troubles, verdicts, cut_short, going_on, hostile_output,
              several_phones, health_check, space_taken, record, progress, wireless_debugging, start_times, ending,
              fake_phones, payoff_and_fit, widths, kept_compile]

SCENARIOS = Scenarios()
for behaviour in BEHAVIOURS:
    twice = SCENARIOS.keys() & behaviour.SCENARIOS.keys()
    if twice:
        raise AssertionError(f"scenarios named twice, in {behaviour.__name__} too: {sorted(twice)}")
    SCENARIOS.update(behaviour.SCENARIOS)
