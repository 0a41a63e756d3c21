"""Runs the magnesium and gas collector example and checks its reports: the
toolbox's collector stands in the trough with its scale shown and a second
one there is refused; once the flask is back within 0.5 K of the room, the
collector's gas counted dry has grown by the hydrogen of 0.025 g of magnesium
at 25 degrees C and 1 atm (25.16 cm3 within 2 %) and its water has fallen by
its gas volume (within 2.5 cm3: the collector's gas reads about 2 cm3 more than
the water it drove out); lifted out, it stands in nothing and its scale
goes."""

import sys

from example_check import run_example

ROOM_K = 298.0
MOLAR_VOLUME = 24465.0
EXPECTED_CM3 = 0.025 / 24.305 * MOLAR_VOLUME
COLLECTOR, SECOND, TROUGH, FLASK = 2, 3, 1, 4

reports, output = run_example()
collectors = [r for r in reports if r.get("name") == "gas_collector" and "level" in r]
contents = [r for r in reports if "liquid" in r]
if len(collectors) != 6 or len(contents) != 4:
    sys.exit(f"expected six collector lines and four contents reports, got:\n{output}")
standing, refused, collected, _, lifted, _ = collectors
start, _, end, flask = contents
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def dry_cm3(report):
    gas = report["gas"]
    if not gas:
        return 0.0
    return sum(e["mol"] for name, e in gas["species"].items() if name != "H2O[g]") * MOLAR_VOLUME


check(f"the collector does not stand in the trough: {standing}",
      standing["id"] == COLLECTOR and standing["standing_in"] == TROUGH and standing["view"])
check(f"a second collector stands in the same trough: {refused}",
      refused["id"] == SECOND and refused["standing_in"] is None and not refused["view"])
check(f"the flask is at {flask['temperature_K']} K, not within 0.5 K of the room",
      flask["id"] == FLASK and abs(flask["temperature_K"] - ROOM_K) <= 0.5)
grown = dry_cm3(end) - dry_cm3(start)
check(f"the collector's dry gas grew by {grown:.2f} cm3, not {EXPECTED_CM3:.2f} within 2 %",
      abs(grown - EXPECTED_CM3) <= 0.02 * EXPECTED_CM3)
gas_volume = end["gas"]["volume_cm3"] if end["gas"] else 0.0
fallen = standing["level"] - collected["level"]
check(f"the water fell by {fallen:.2f} cm3 for {gas_volume:.2f} cm3 of gas, not within 2.5 cm3",
      abs(fallen - gas_volume) <= 2.5)
check(f"lifted out, the collector still stands or shows its scale: {lifted}",
      lifted["id"] == COLLECTOR and lifted["standing_in"] is None and not lifted["view"])
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
print(f"collector: dry gas grew {grown:.2f} cm3 (expected {EXPECTED_CM3:.2f}), gas {gas_volume:.2f} cm3, "
      f"level {standing['level']:.2f} -> {collected['level']:.2f} cm3 (fell {fallen:.2f}); "
      f"flask at {flask['temperature_K']:.2f} K")
