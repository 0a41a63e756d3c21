"""Runs the titration example and checks its reports against the ideal
strong acid-base titration of 25 cm3 of 0.10 M HCl by 0.10 M NaOH: every
reading with 0-22 or 28-40 cm3 delivered lies within 0.15 of the ideal pH
(0.2 for the first reading after the tap is opened wide again past the end
point, while the flask's pH still catches up with the steep rise),
the pH first reaches 7 at 25.0 +- 0.25 cm3 (the flask's pH follows
the drops about 20 ticks late, 0.2 cm3 at 0.01 a tick), the flask is white before 24 cm3
and pink after 26, and at the end it holds 1.000e-4 mol of Na+ per cm3
delivered, within 1 %."""

import math
import sys

from example_check import run_example

ACID_MOL = 0.0025
BASE_MOL_PER_CM3 = 1.0e-4


def ideal_ph(delivered):
    excess = BASE_MOL_PER_CM3 * delivered - ACID_MOL
    litres = (25.0 + delivered) / 1000.0
    if abs(excess) < 1e-9:
        return 7.0
    if excess < 0:
        return -math.log10(-excess / litres)
    return 14.0 + math.log10(excess / litres)


lines, output = run_example()
burettes = [line for line in lines if line.get("name") == "burette"]
flasks = [line for line in lines if line.get("name") == "conical_flask"]
if len(burettes) != len(flasks) or len(flasks) < 50:
    sys.exit(f"expected pairs of burette and flask reports, got:\n{output}")
first = burettes[0]["liquid"]["volume_cm3"]
failures = []
neutral_at = None
previous, step = 0.0, 0.0
for burette, flask in zip(burettes, flasks):
    delivered = first - burette["liquid"]["volume_cm3"]
    liquid = flask["liquid"]
    ph = liquid["pH"]
    tolerance = 0.2 if 0.0 < step < 0.5 < delivered - previous else 0.15
    previous, step = delivered, delivered - previous
    if (delivered <= 22.0 or 28.0 <= delivered <= 40.0) and abs(ph - ideal_ph(delivered)) > tolerance:
        failures.append(f"pH {ph:.3f} at {delivered:.3f} cm3, ideal {ideal_ph(delivered):.3f}")
    if neutral_at is None and ph >= 7.0:
        neutral_at = delivered
    white = liquid["colour"] == [255, 255, 255]
    if delivered < 24.0 and not white:
        failures.append(f"coloured {liquid['colour']} at {delivered:.3f} cm3")
    if delivered > 26.0 and (white or liquid["colour"][1] > liquid["colour"][0]):
        failures.append(f"not pink but {liquid['colour']} at {delivered:.3f} cm3")
if neutral_at is None or abs(neutral_at - 25.0) > 0.25:
    failures.append(f"pH 7 first reached at {neutral_at} cm3")
delivered = first - burettes[-1]["liquid"]["volume_cm3"]
sodium = flasks[-1]["liquid"]["species"].get("Na+[aq]", {"mol": 0.0})["mol"]
if delivered < 39.0 or abs(sodium - BASE_MOL_PER_CM3 * delivered) > 0.01 * BASE_MOL_PER_CM3 * delivered:
    failures.append(f"{sodium} mol of Na+ for {delivered} cm3 delivered")
if failures:
    sys.exit("\n".join(failures))
