"""Runs the fizz example and checks its reports: magnesium in acid fizzes
(kind 8) with at least ten bubbles alive in the liquid 2 s after the fill
and none above its surface, and the fizz heard as a loop; with the
magnesium used up it fizzes no more; heated hard the acid boils (kind 32)
with the boil heard as a loop, and left unheated it stops boiling."""

import sys

from example_check import run_example

FIZZ, BOIL = 8, 32
# The acid meets the metal at 0.5 s; the first report comes 2 s later.
FIRST_REPORT_S = 2.5
MANY_BUBBLES = 10

reports, output = run_example()
contents = [r["liquid"] for r in reports if "liquid" in r]
times = [r["time_s"] for r in reports if "liquid" in r]
sounds = [r for r in reports if "sound" in r]
if len(contents) != 4:
    sys.exit(f"expected four contents reports, got:\n{output}")
fizzing, settled, boiling, cooled = contents
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def looped(name):
    return any(s["sound"] == name and s["loop"] for s in sounds)


check(f"kinds {fizzing['fizz_kinds']} do not hold the fizz", fizzing["fizz_kinds"] & FIZZ)
check(f"{fizzing['bubble_count']} bubble records in use", 1 <= fizzing["bubble_count"] <= 50)
check(f"first report at {times[0]} s, not {FIRST_REPORT_S}", abs(times[0] - FIRST_REPORT_S) < 1e-9)
check(f"only {len(fizzing['bubbles'])} bubbles alive while it fizzes",
      fizzing["bubbles_alive"] == 1 and len(fizzing["bubbles"]) >= MANY_BUBBLES)
for report in (fizzing, settled, boiling, cooled):
    for x, y, kind in report["bubbles"]:
        check(f"bubble {x},{y} of kind {kind} above the surface {report['surface_y']}", y <= report["surface_y"])
check("the fizz is not heard as a loop", looped("fizz"))
check(f"kinds {settled['fizz_kinds']} still hold the fizz with the magnesium used up",
      not settled["fizz_kinds"] & FIZZ and "Mg[s]" not in settled["species"])
check(f"kinds {boiling['fizz_kinds']} do not hold boiling", boiling["fizz_kinds"] & BOIL)
check("the boil is not heard as a loop", looped("boil"))
check(f"kinds {cooled['fizz_kinds']} still hold boiling", not cooled["fizz_kinds"] & BOIL)
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print(f"fizzing: {len(fizzing['bubbles'])} bubbles; boiling kinds {boiling['fizz_kinds']}")
