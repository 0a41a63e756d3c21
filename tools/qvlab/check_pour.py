"""Runs the pouring example and checks its reports: the small beaker's water
pours into the big one, which gains what the small one lost (volume and mass
within 1 %, at least 40 of the 50 cm3); the landing is heard as a looping
"glug"; and 100 ticks later nothing more has moved."""

import sys

from example_check import run_example

lines, output = run_example()
reports = [line for line in lines if "sound" not in line]
sounds = [line for line in lines if "sound" in line]
if len(reports) != 6:
    sys.exit(f"expected six contents reports, got:\n{output}")


def held(report):
    liquid = report["liquid"]
    return (liquid["volume_cm3"], liquid["mass_g"]) if liquid else (0.0, 0.0)


(source_before, target_before, source_after, target_after, source_later, target_later) = map(held, reports)
failures = []
lost_volume = source_before[0] - source_after[0]
gained_volume = target_after[0] - target_before[0]
lost_mass = source_before[1] - source_after[1]
gained_mass = target_after[1] - target_before[1]
if lost_volume < 40.0:
    failures.append(f"only {lost_volume} cm3 poured")
if abs(gained_volume - lost_volume) > 0.01 * lost_volume:
    failures.append(f"lost {lost_volume} cm3 but {gained_volume} cm3 landed")
if abs(gained_mass - lost_mass) > 0.01 * lost_mass:
    failures.append(f"lost {lost_mass} g but {gained_mass} g landed")
for before, later, name in ((source_after, source_later, "source"), (target_after, target_later, "receiver")):
    if abs(later[0] - before[0]) > 0.01 * max(before[0], 1.0):
        failures.append(f"the {name} still changed: {before} then {later}")
if not any(s["sound"] == "glug" and s.get("loop") for s in sounds):
    failures.append(f"no looping glug among {sounds}")
if failures:
    sys.exit("\n".join(failures))
