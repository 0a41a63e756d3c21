"""Runs the magnesium and syringe example and checks its reports: cooled back
within 0.5 K of the room, the syringe has taken up the hydrogen of 0.050 g of
magnesium at 25 degrees C and 1 atm (50.33 cm3 within 2 %) once the water
vapour the flask's gas took up is counted out, and its barrel reads the
volume."""

import sys

from example_check import run_example

ROOM_K = 298.0
MOLAR_VOLUME = 24465.0
EXPECTED_CM3 = 0.050 / 24.305 * MOLAR_VOLUME

reports, output = run_example()
contents = [r for r in reports if "liquid" in r]
syringes = [r for r in reports if r.get("name") == "syringe"]
if len(contents) != 2 or len(syringes) != 2:
    sys.exit(f"expected two contents and two syringe reports, got:\n{output}")
start, cooled = contents
syringe = syringes[-1]
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def vapour(report):
    return report["gas"]["species"].get("H2O[g]", {"mol": 0.0})["mol"]


check(f"the flask is at {cooled['temperature_K']} K, not within 0.5 K of the room",
      abs(cooled["temperature_K"] - ROOM_K) <= 0.5)
check(f"the syringe is not plugged into the flask: {syringe}", syringe["plugged"] == cooled["id"])
vapour_cm3 = (vapour(cooled) - vapour(start)) * MOLAR_VOLUME
hydrogen_cm3 = syringe["volume_cm3"] - vapour_cm3
check(f"the syringe holds {hydrogen_cm3:.2f} cm3 of dry gas, not {EXPECTED_CM3:.2f} within 2 %",
      abs(hydrogen_cm3 - EXPECTED_CM3) <= 0.02 * EXPECTED_CM3)
check(f"the barrel reads {syringe['reading']!r} for {syringe['volume_cm3']} cm3",
      syringe["reading"] == f"{syringe['volume_cm3']:4.1f}cm")
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print(f"syringe {syringe['volume_cm3']:.2f} cm3 ({syringe['reading']}), water vapour {vapour_cm3:.2f} cm3, "
      f"dry {hydrogen_cm3:.2f} cm3 at {cooled['temperature_K']:.2f} K (expected {EXPECTED_CM3:.2f})")
