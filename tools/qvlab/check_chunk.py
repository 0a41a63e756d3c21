"""Runs the magnesium chunk example and checks its reports: the chunk shrinks
in the acid and leaves the laboratory when used up; the liquid then holds
0.000823 mol of Mg++ within 1 %, and no magnesium metal is left anywhere."""

import sys

from example_check import run_example

MAGNESIUM_MOL = 0.020 / 24.305

reports, output = run_example()
chunks = [r for r in reports if r.get("name") == "chunk"]
mixtures = [r for r in reports if "body" in r]
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


masses = [c["mass_g"] for c in chunks]
check(f"the chunk did not shrink: {masses}", len(masses) >= 2 and masses[-1] < masses[0])
check("the chunk took no part", any(c["contact_area"] > 0 and c["holder"] == 1 for c in chunks))
last_bench = max(i for i, r in enumerate(reports) if r.get("name") == "bench")
check("the chunk is still there at the end", not any(r.get("name") == "chunk" for r in reports[last_bench:]))
liquid = next((m for m in mixtures if m["pH"] is not None), None)
check("no liquid mixture", liquid)
if liquid:
    magnesium_ion = liquid["species"].get("Mg++[aq]", {}).get("mol", 0.0)
    check(f"{magnesium_ion} mol of Mg++ in the liquid", abs(magnesium_ion - MAGNESIUM_MOL) <= 0.01 * MAGNESIUM_MOL)
for mixture in mixtures:
    check(f"magnesium metal left in the mixture of body {mixture['body']}", "Mg[s]" not in mixture["species"])
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print(f"chunk {masses[0]} g -> {masses[-1]} g, then gone; {liquid['species']['Mg++[aq]']['mol']:.6f} mol of Mg++")
