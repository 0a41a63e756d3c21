"""Runs the beaker example and checks its two contents reports: the
neutralisation is complete (pH 7.0: the room air's carbon dioxide goes into
standing water over hours, not seconds), nothing was lost, the total heat capacity is the
glass's, the liquid's and the gas's, and the heat of neutralisation (0.05 mol at
55.8 kJ/mol) shows as the temperature rise times the total."""

import sys

from example_check import run_example

reports, output = run_example()
if len(reports) != 2:
    sys.exit(f"expected two contents reports, got:\n{output}")
before, after = reports
failures = []


def near(what, value, expected, tolerance):
    if abs(value - expected) > tolerance:
        failures.append(f"{what} is {value}, not {expected} within {tolerance}")


for name, report in (("before", before), ("after", after)):
    parts = report["body_heat_capacity_J_per_K"] + report["liquid"]["heat_capacity_J_per_K"]
    if report["gas"]:
        parts += report["gas"]["heat_capacity_J_per_K"]
    near(f"the total heat capacity {name}", report["heat_capacity_J_per_K"], parts, 1e-5)
liquid = after["liquid"]
# A neutral salt solution: five seconds in the open are far too few for the
# room air's carbon dioxide to make it acid.
near("the pH", liquid["pH"], 7.0, 0.3)
near("the volume", liquid["volume_cm3"], 100.0, 1.0)
for ion in ("Na+[aq]", "Cl-[aq]"):
    near(f"{ion}", liquid["species"][ion]["mol"], 0.05, 0.0005)
heat = (after["temperature_K"] - before["temperature_K"]) * after["heat_capacity_J_per_K"]
near("the heat of neutralisation (J)", heat, 2790.0, 2790.0 * 0.03)
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print(f"heat {heat:.0f} J, pH {liquid['pH']:.3f}, {liquid['volume_cm3']:.2f} cm3")
