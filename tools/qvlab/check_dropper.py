"""Runs the dropper example and checks its reports: ten drips are heard, and
the beaker gains 1.20e-5 mol of Na+ (ten drops of 0.012 cm3 of 0.10 M), as
much as the dropper loses, each within 1 %."""

import sys

from example_check import run_example

lines, output = run_example()
reports = [line for line in lines if "sound" not in line]
sounds = [line["sound"] for line in lines if "sound" in line]
if len(reports) != 4:
    sys.exit(f"expected four contents reports, got:\n{output}")


def sodium(report):
    liquid = report["liquid"]
    return liquid["species"].get("Na+[aq]", {"mol": 0.0})["mol"] if liquid else 0.0


dropper_before, beaker_before, dropper_after, beaker_after = map(sodium, reports)
gained = beaker_after - beaker_before
lost = dropper_before - dropper_after
failures = []
if sounds.count("drip") != 10:
    failures.append(f"{sounds.count('drip')} drips heard: {sounds}")
for what, amount in (("the beaker gained", gained), ("the dropper lost", lost)):
    if abs(amount - 1.2e-5) > 0.01 * 1.2e-5:
        failures.append(f"{what} {amount} mol of Na+")
if failures:
    sys.exit("\n".join(failures))
