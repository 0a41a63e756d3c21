"""Runs the probes example and checks its figures: the red probe in 0.10 M
hydrochloric acid at 25 C reads 298 +- 0.5 K, pH 1.00 +- 0.02 and
100 +- 2 cm3; the blue one in the gas above it has no pH; the purple one in
the open reads 298.0 K, no pH and no volume; each has 100 samples; the
thermometer's column climbs one pixel a step, a step every 100 ms (10 after
1 s), and stands at 46 after 5 s."""

import sys

from example_check import run_example

lines, _ = run_example()
probes = {l["channel"]: l for l in lines if "channel" in l}
columns = [l["column"] for l in lines if l.get("name") == "thermometer"]
failures = []


def check(ok, text):
    if not ok:
        failures.append(text)


check(sorted(probes) == ["A", "R", "V"], f"channels {sorted(probes)}, not A, R, V")
for letter, probe in probes.items():
    check(probe["samples"] == 100, f"{letter} holds {probe['samples']} samples, not 100")
if "R" in probes:
    red = probes["R"]
    check(abs(red["temperature_K"] - 298.0) <= 0.5, f"R reads {red['temperature_K']} K")
    check(red["pH"] is not None and abs(red["pH"] - 1.0) <= 0.02, f"R reads pH {red['pH']}")
    check(abs(red["volume_cm3"] - 100.0) <= 2.0, f"R reads {red['volume_cm3']} cm3")
if "A" in probes:
    check(probes["A"]["pH"] is None, f"A in the gas reads pH {probes['A']['pH']}")
if "V" in probes:
    purple = probes["V"]
    check(purple["temperature_K"] == 298.0 and purple["pH"] is None and purple["volume_cm3"] == 0,
          f"V in the open reads {purple}")
check(columns == [10, 46], f"the thermometer's columns {columns}, not [10, 46]")
if failures:
    sys.exit("\n".join(failures))
print(f"R {probes['R']['temperature_K']} K pH {probes['R']['pH']}, column {columns}")
