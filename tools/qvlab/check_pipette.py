"""Runs the pipette example and checks its reports: the pipette's state runs
0 -> 1 -> 2 -> 0 and "suck" is heard; the source keeps 0.0300 mol of Na+ and
the empty beaker gets 0.0200 (1 %); in 15 cm3 it only slurps and stays
empty; saved and loaded in state 2 over the second beaker it delivers at the
first check, which then holds 0.0400 mol, and saved and loaded again where
it delivered it draws none of it back."""

import sys

from example_check import run_example

lines, _ = run_example()
states = []
sodium = []
groups = [[]]
for line in lines:
    if "sound" in line:
        groups[-1].append(line["sound"])
    elif "state" in line:
        states.append(line["state"])
        if groups[-1]:
            groups.append([])
    elif "liquid" in line:
        liquid = line["liquid"]
        sodium.append(liquid["species"].get("Na+[aq]", {"mol": 0.0})["mol"] if liquid else 0.0)
failures = []
if states[:4] != [0, 1, 2, 0]:
    failures.append(f"states {states[:4]}, not 0, 1, 2, 0")
if states[4] != 0 or states[-4:-1] != [2, 2, 0]:
    failures.append(f"states {states}: the slurp leaves it empty, the reload delivers at once")
if "suck" not in groups[0]:
    failures.append(f"no suck among {groups[0]}")
slurps = [group for group in groups[1:] if "slurp" in group]
if not slurps or any("suck" in group for group in slurps):
    failures.append(f"the 15 cm3 beaker should only slurp: {groups}")
if states[-1] != 0:
    failures.append(f"reloaded where it delivered, the pipette is in state {states[-1]}, not 0")
expected = (0.0300, 0.0200, 0.0100, 0.0400, 0.0400)
if len(sodium) != 5 or any(abs(got - want) > 0.01 * want for got, want in zip(sodium, expected)):
    failures.append(f"Na+ in the beakers {sodium}, not {expected}")
if failures:
    sys.exit("\n".join(failures))
