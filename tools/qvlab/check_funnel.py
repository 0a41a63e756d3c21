"""Runs the thistle funnel example and checks its reports: the spigot plugs
the flask and the funnel's stem is connected; a click pours the funnel's
0.0200 mol of Na+ into the flask (within 1 %) and empties the funnel, while
the displaced air bubbles up in the beaker; a second click pours nothing;
picked up, the funnel has lost its pipe."""

import sys

from example_check import run_example

lines, output = run_example()
bodies = [line for line in lines if "display_name" in line]
contents = [line for line in lines if "time_s" in line]
if len(bodies) != 12 or len(contents) != 6:
    sys.exit(f"unexpected reports:\n{output}")


def sodium(report):
    liquid = report.get("liquid")
    entry = (liquid or {}).get("species", {}).get("Na+[aq]")
    return entry["mol"] if entry else 0.0


before, after = bodies[:6], bodies[6:]
flask_before, funnel_before, flask_after, funnel_after, beaker_after, flask_later = contents
failures = []
if before[2].get("plugged") != 1 or not before[3].get("connected"):
    failures.append(f"spigot or funnel not in place: {before[2]} {before[3]}")
if abs(sodium(funnel_before) - 0.02) > 0.0002 or sodium(flask_before) != 0.0:
    failures.append(f"before the click: funnel {sodium(funnel_before)}, flask {sodium(flask_before)} mol Na+")
if abs(sodium(flask_after) - 0.02) > 0.0002:
    failures.append(f"the flask holds {sodium(flask_after)} mol Na+ after the click")
if funnel_after.get("liquid") is not None:
    failures.append(f"the funnel still holds {funnel_after['liquid']}")
if not (beaker_after.get("liquid") or {}).get("bubbling"):
    failures.append("no bubbles in the beaker")
if abs(sodium(flask_later) - sodium(flask_after)) > 1e-9:
    failures.append(f"the second click poured: {sodium(flask_after)} then {sodium(flask_later)}")
if after[3].get("connected") is not False:
    failures.append(f"the funnel picked up keeps its pipe: {after[3]}")
if failures:
    sys.exit("\n".join(failures))
