"""Runs the pouring example and checks its reports: the small beaker's
solution lands in the big one, every sodium, chlorine, copper, sulphur and
zinc atom of the two beakers' liquids and solids is still there (to 1e-9),
the water within a hundredth of a cm3 (what evaporates meanwhile); the small
beaker keeps its zinc; the landing is heard as a looping "glug" while the
pour runs and not once it has ended; 100 ticks later nothing more has moved.
An overfilled beaker keeps what lies below its rim."""

import re
import sys

from example_check import run_example

lines, output = run_example()
reports = [line for line in lines if "sound" not in line]
if len(reports) != 7:
    sys.exit(f"expected seven contents reports, got:\n{output}")
sound_blocks = [[], []]
block = 0
for line in lines:
    if "sound" in line:
        sound_blocks[block].append(line)
    elif reports.index(line) >= 4:
        block = 1


def atoms(species):
    formula = species.split("[")[0]
    found = {}
    for symbol, count in re.findall(r"([A-Z][a-z]?)(\d*)", formula):
        found[symbol] = found.get(symbol, 0) + (int(count) if count else 1)
    return found


def elements(*pair):
    total = {}
    for report in pair:
        liquid = report["liquid"]
        for species, amount in (liquid["species"] if liquid else {}).items():
            for symbol, count in atoms(species).items():
                total[symbol] = total.get(symbol, 0.0) + count * amount["mol"]
    return total


def volume(report):
    return report["liquid"]["volume_cm3"] if report["liquid"] else 0.0


failures = []
before = elements(reports[0], reports[1])
after = elements(reports[2], reports[3])
later = elements(reports[4], reports[5])
for symbol in ("Na", "Cl", "Cu", "S", "Zn"):
    for name, now in (("after the pour", after), ("100 ticks later", later)):
        if abs(now.get(symbol, 0.0) - before[symbol]) > 1e-9 * before[symbol]:
            failures.append(f"{symbol} {name}: {now.get(symbol)} of {before[symbol]} mol")
water_before = volume(reports[0]) + volume(reports[1])
water_after = volume(reports[2]) + volume(reports[3])
if not 0.0 <= water_before - water_after < 0.01:
    failures.append(f"{water_before} cm3 before the pour, {water_after} after")
if volume(reports[2]) != 0.0:
    failures.append(f"the small beaker still holds {volume(reports[2])} cm3")
zinc_left = reports[2]["liquid"]["species"].get("Zn[s]", {}).get("mol", 0.0) if reports[2]["liquid"] else 0.0
if abs(zinc_left * 65.38 - 0.5) > 1e-6:
    failures.append(f"the small beaker keeps {zinc_left * 65.38} g of zinc, not 0.5")
if abs(volume(reports[5]) - volume(reports[3])) > 0.01:
    failures.append(f"the receiver still changed: {volume(reports[3])} then {volume(reports[5])}")
if not any(s["sound"] == "glug" and s.get("loop") for s in sound_blocks[0]):
    failures.append(f"no looping glug among {sound_blocks[0]}")
if any(s["sound"] in ("glug", "stream") for s in sound_blocks[1]):
    failures.append(f"a pour still heard after it ended: {sound_blocks[1]}")
if abs(volume(reports[6]) - 96.2) > 0.5:
    failures.append(f"the overfilled beaker keeps {volume(reports[6])} cm3, not the 96.2 below its rim")
if failures:
    sys.exit("\n".join(failures))
