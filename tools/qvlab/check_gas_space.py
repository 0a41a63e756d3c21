"""Runs the gas-space example and checks its four contents reports (the
sealed flask and the open one, before and after 400 ticks): the sealed flask
holds all the hydrogen the magnesium gave and has lost none of its magnesium,
chlorine, nitrogen or argon; the open flask's hydrogen has gone to the room,
at a diffusion rate of whole steps."""

import math
import re
import sys

from example_check import run_example

reports, output = run_example()
if len(reports) != 4:
    sys.exit(f"expected four contents reports, got:\n{output}")
sealed_before, open_before, sealed_after, open_after = reports
failures = []
MG_START = 0.100 / 24.305
H2_EXPECTED = MG_START


def check(what, ok):
    if not ok:
        failures.append(what)


def atoms(species):
    """Atoms of each element in one formula unit: "Mg(OH)2[su]" gives
    {"Mg": 1, "O": 2, "H": 2}."""
    formula = re.sub(r"\[.*\]$", "", species).rstrip("+-")
    counts = {}

    def parse(text, factor):
        i = 0
        while i < len(text):
            if text[i] == "(":
                depth, j = 1, i + 1
                while depth:
                    depth += {"(": 1, ")": -1}.get(text[j], 0)
                    j += 1
                m = re.match(r"\d*", text[j:])
                parse(text[i + 1:j - 1], factor * int(m.group() or 1))
                i = j + m.end()
            else:
                m = re.match(r"([A-Z][a-z]?)(\d*)", text[i:])
                counts[m.group(1)] = counts.get(m.group(1), 0) + factor * int(m.group(2) or 1)
                i += m.end()

    parse(formula, 1)
    return counts


def element_mol(report, element):
    total = 0.0
    for part in ("liquid", "gas"):
        if report[part]:
            for name, entry in report[part]["species"].items():
                total += atoms(name).get(element, 0) * entry["mol"]
    return total


def gas_mol(report, species):
    gas = report["gas"]
    return gas["species"].get(species, {"mol": 0.0})["mol"] if gas else 0.0


hydrogen = gas_mol(sealed_after, "H2[g]")
check(f"the sealed gas holds {hydrogen} mol of H2, not {H2_EXPECTED:.5f} within 2 %",
      abs(hydrogen - H2_EXPECTED) <= 0.02 * H2_EXPECTED)
magnesium_left = sealed_after["liquid"]["species"].get("Mg[s]", {"mol": 0.0})["mol"]
check(f"{magnesium_left} mol of Mg[s] is left of {MG_START:.5f}", magnesium_left <= 0.001 * MG_START)
for element in ("Mg", "Cl", "N", "Ar"):
    start, end = element_mol(sealed_before, element), element_mol(sealed_after, element)
    check(f"the sealed flask holds {end} mol of {element}, not {start} within 0.1 %",
          start > 0.0 and abs(end - start) <= 0.001 * start)
left_open = gas_mol(open_after, "H2[g]")
check(f"the open flask's gas still holds {left_open} mol of H2", left_open < 0.01 * H2_EXPECTED)
rate = open_after["gas"]["diffusion_rate"]
steps = math.log(0.01) / math.log(1.0 - rate)
check(f"the open flask's diffusion rate {rate} is not 1 - 0.01^(1/n) for a whole n",
      abs(steps - round(steps)) < 1e-6 and round(steps) >= 1)
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print(f"sealed: {hydrogen:.5f} mol H2; open: {left_open:.3g} mol H2 left, n = {round(steps)}")
