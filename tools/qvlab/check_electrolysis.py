"""Runs the electrolysis example: after 1 800 ticks of 1 000 ms the
coulometer holds 900 +- 20 C, and by Faraday's law the rod on the battery's
- pole gains, and the rod on its + pole loses, Q x 63.546 / (2 x 96 485.33)
g of copper, each within 1 %."""

import sys

from example_check import run_example

reports, output = run_example()
rods = [r for r in reports if r.get("name") == "rod"]
coulometers = [r for r in reports if r.get("name") == "coulomb"]
if len(rods) != 4 or len(coulometers) != 2:
    sys.exit(f"expected two rods and a coulometer, twice:\n{output}")
anode_before, cathode_before, anode_after, cathode_after = rods
charge = coulometers[1]["value"]
failures = []
if charge is None or abs(charge - 900) > 20:
    failures.append(f"the coulometer holds {charge} C")
else:
    copper = charge * 63.546 / (2 * 96485.33)
    gained = cathode_after["mass_g"] - cathode_before["mass_g"]
    lost = anode_before["mass_g"] - anode_after["mass_g"]
    for what, grams in (("gained on the cathode", gained), ("lost from the anode", lost)):
        if abs(grams - copper) > 0.01 * copper:
            failures.append(f"{grams} g {what}, not {copper} g")
if failures:
    sys.exit("failed: " + ", ".join(failures) + "\n" + output)
