"""Runs the zinc and copper(II) sulphate example and checks its reports: at
every report the copper gone from the solution, the zinc come into it, the
copper on the rod and the zinc the rod lost agree within 1 %, until three
quarters of the copper has gone; the solution fades and the copper tints
the submerged layer; lifted out, the rod
keeps the copper on its wetted part."""

import sys

from example_check import run_example

ZINC_MOLAR_MASS = 65.38
WETTED = 4

reports, output = run_example()
liquids = [r["liquid"] for r in reports if r.get("liquid")]
rods = [r for r in reports if r.get("name") == "rod"]
if len(liquids) < 2 or len(rods) != len(liquids):
    sys.exit(f"expected a rod line after every contents report but the first, got:\n{output}")
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def mol(liquid, *formulas):
    return sum(liquid["species"].get(f, {}).get("mol", 0.0) for f in formulas)


start = liquids[0]
copper_start = mol(start, "Cu++[aq]", "CuOH+[aq]")
zinc_start = mol(start, "Zn++[aq]", "ZnOH+[aq]")
for liquid, rod in zip(liquids[1:], rods):
    lost = copper_start - mol(liquid, "Cu++[aq]", "CuOH+[aq]")
    gained = mol(liquid, "Zn++[aq]", "ZnOH+[aq]") - zinc_start
    on_rod = rod["amounts"].get("Cu[s]", 0.0)
    zinc_lost = (5.0 - rod["mass_g"]) / ZINC_MOLAR_MASS
    for what, value in (("zinc gained", gained), ("copper on the rod", on_rod), ("zinc the rod lost", zinc_lost)):
        check(f"at {liquid['volume_cm3']} cm3: {what} {value} against copper lost {lost}",
              lost > 0 and abs(value - lost) <= 0.01 * lost)
end = liquids[-1]
check(f"only {1 - mol(end, 'Cu++[aq]') / mol(start, 'Cu++[aq]'):.3f} of the Cu++ went",
      mol(end, "Cu++[aq]") <= 0.25 * mol(start, "Cu++[aq]"))
for channel, name in ((0, "red"), (1, "green")):
    check(f"the {name} went from {start['colour'][channel]} to {end['colour'][channel]}",
          end["colour"][channel] >= start["colour"][channel] + 20)
dipped = rods[-2]["colours"]
check(f"the submerged layer {dipped['submerged']} shows no copper beside the clean {dipped['clean']}",
      dipped["submerged"][2] < dipped["clean"][2])
# Zinc's shine of 110 is the second spark level.
check(f"the zinc rod shows the spark {rods[0]['spark']}", rods[0]["spark"] == "spark1_bmp")
lifted = rods[-1]
check(f"lifted out in wet_state {lifted['wet_state']}", lifted["wet_state"] & WETTED and not lifted["wet_state"] & 1)
check("the copper left the rod when lifted out", abs(lifted["amounts"].get("Cu[s]", 0.0) - rods[-2]["amounts"]["Cu[s]"]) < 1e-12)
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print(f"{1 - mol(end, 'Cu++[aq]') / mol(start, 'Cu++[aq]'):.3f} of the Cu++ gone; colour {start['colour']} -> {end['colour']}")
