"""Runs the tap example and checks its reports: piped to a tube in the
beaker, the water tap gives 8.0 cm3 a tick full on (160 in 20 ticks), 2.0 half
on and nothing nearly off, when it reports no flow; the second tap's jet fills
the beaker under its spout with 2.0 cm3 a tick half on."""

import sys

from example_check import run_example

lines, output = run_example()


def liquid_volume(report):
    return report["liquid"]["volume_cm3"] if report.get("liquid") else 0.0


piped = [liquid_volume(line) for line in lines if line.get("id") == 2 and "time_s" in line]
under_jet = [liquid_volume(line) for line in lines if line.get("id") == 5 and "time_s" in line]
taps = [line for line in lines if line.get("name") == "tap2" and "flow" in line]
if len(piped) != 5 or len(under_jet) != 3 or len(taps) != 2:
    sys.exit(f"unexpected reports:\n{output}")
failures = []
gains = [after - before for before, after in zip(piped, piped[1:])]
for gain, expected, what in zip(gains, (80.0, 80.0, 20.0, 0.0), ("full on", "full on", "half on", "nearly off")):
    if abs(gain - expected) > 0.5:
        failures.append(f"{what}: the beaker gained {gain} cm3 in 10 ticks, not {expected}")
if abs(piped[2] - piped[0] - 160.0) > 0.5:
    failures.append(f"full on for 20 ticks gave {piped[2] - piped[0]} cm3")
if taps[0]["flow"] != 0:
    failures.append(f"the tap nearly off still flows: {taps[0]}")
if abs(under_jet[2] - under_jet[1] - 20.0) > 0.5:
    failures.append(f"the jet gave {under_jet[2] - under_jet[1]} cm3 in 10 ticks, not 20")
if failures:
    sys.exit("\n".join(failures))
