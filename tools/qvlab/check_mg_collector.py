"""Runs the magnesium and gas collector example with 0.010, 0.025 and 0.100 g
of magnesium and checks its reports: the toolbox's collector stands in the
trough with its scale shown and a second one there is refused; once the
flask is back within 0.5 K of the room, the collector's gas counted dry has
grown by the hydrogen of the magnesium at 25 degrees C and 1 atm (moles x R
x 298.15 K / p) within 2 %, and its water has fallen by its gas volume within
2 %; lifted out, it stands in nothing and its scale goes, and carried for
five seconds it keeps its hydrogen within 1 %."""

import sys

from example_check import example_text, run_script

ROOM_K = 298.0
MOLAR_VOLUME = 24465.0
MG_MOLAR_MASS = 24.305
# Each run: the magnesium (g), how long the acid is left to take it (ticks
# of 50 ms; the example's 700 for its 0.025 g) and the heat then taken out
# of the flask to bring it back to the room (J; the example's -470).
RUNS = ((0.010, 700, -188), (0.025, 700, -470), (0.100, 3000, -1750))
COLLECTOR, SECOND, TROUGH, FLASK = 2, 3, 1, 4

example = example_text()
failures = []
summary = []


def check(what, ok):
    if not ok:
        failures.append(what)


def dry_cm3(report):
    gas = report["gas"]
    if not gas:
        return 0.0
    return sum(e["mol"] for name, e in gas["species"].items() if name != "H2O[g]") * MOLAR_VOLUME


def hydrogen(report):
    gas = report["gas"]
    return gas["species"].get("H2[g]", {"mol": 0.0})["mol"] if gas else 0.0


for mass, ticks, cooling in RUNS:
    script = example.replace("mass=0.025", f"mass={mass}").replace("tick n=700", f"tick n={ticks}")
    script = script.replace("heat 4 -470", f"heat 4 {cooling}")
    reports, output = run_script(script)
    collectors = [r for r in reports if r.get("name") == "gas_collector" and "level" in r]
    contents = [r for r in reports if "liquid" in r]
    if len(collectors) != 6 or len(contents) != 5:
        sys.exit(f"{mass} g: expected six collector lines and five contents reports, got:\n{output}")
    standing, refused, collected, _, lifted, _ = collectors
    start, _, end, flask, carried = contents
    expected = mass / MG_MOLAR_MASS * MOLAR_VOLUME
    at = f"{mass:.3f} g:"

    check(f"{at} the collector does not stand in the trough: {standing}",
          standing["id"] == COLLECTOR and standing["standing_in"] == TROUGH and standing["view"])
    check(f"{at} a second collector stands in the same trough: {refused}",
          refused["id"] == SECOND and refused["standing_in"] is None and not refused["view"])
    check(f"{at} the flask is at {flask['temperature_K']} K, not within 0.5 K of the room",
          flask["id"] == FLASK and abs(flask["temperature_K"] - ROOM_K) <= 0.5)
    grown = dry_cm3(end) - dry_cm3(start)
    check(f"{at} the collector's dry gas grew by {grown:.2f} cm3, not {expected:.2f} within 2 %",
          abs(grown - expected) <= 0.02 * expected)
    gas_volume = end["gas"]["volume_cm3"] if end["gas"] else 0.0
    fallen = standing["level"] - collected["level"]
    check(f"{at} the water fell by {fallen:.2f} cm3 for {gas_volume:.2f} cm3 of gas, not within 2 %",
          abs(fallen - gas_volume) <= 0.02 * gas_volume)
    check(f"{at} lifted out, the collector still stands or shows its scale: {lifted}",
          lifted["id"] == COLLECTOR and lifted["standing_in"] is None and not lifted["view"])
    kept, had = hydrogen(carried), hydrogen(end)
    check(f"{at} carried for 5 s the collector holds {kept:.3e} mol of hydrogen, not {had:.3e} within 1 %",
          had > 0.0 and abs(kept - had) <= 0.01 * had)
    summary.append(f"{mass:.3f} g: dry gas grew {grown:.2f} cm3 (expected {expected:.2f}), water fell {fallen:.2f} "
                   f"for {gas_volume:.2f} cm3 of gas, flask at {flask['temperature_K']:.2f} K, "
                   f"carried H2 {kept:.4e} of {had:.4e} mol")
if failures:
    sys.exit("\n".join(failures))
print("\n".join(summary))
