"""Runs the circuit example: the bulb loop reads 1.20 A with the bulb
overlit, then the bulb is dead and the ammeter reads 0.00 A; a voltmeter in
the loop reads 1.50 V and lets about 15 µA by; the coulometer gains 0.75 C
per 500 ms step; unwired meters read "NIL"."""

import sys

from example_check import run_example

reports, output = run_example()
bodies = [r for r in reports if "name" in r and r["name"] != "bench"]
circuits = [r for r in reports if "emf_V" in r]
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def named(group, name):
    return next(b for b in group if b["name"] == name)


lit, dead, with_voltmeter = bodies[0:3], bodies[3:6], bodies[6:10]
counted = [bodies[10:13], bodies[13:16], bodies[16:19]]
pressed = bodies[19:22]
unwired = bodies[22:25]
check("1.20 A through the bulb", named(lit, "ammeter")["reading"] == " 1.20A")
check("the bulb overlit", named(lit, "bulb")["bulb_state"] == "overlit")
check("a loop of 1.25 ohm", abs(circuits[0]["resistance_ohm"] - 1.25) < 1e-12)
check("50 ms at 1.2 A moves 0.06 C", abs(circuits[0]["charge_C"] - 0.06) < 1e-12)
check("the bulb dead", named(dead, "bulb")["bulb_state"] == "dead")
check("0.00 A once it is dead", named(dead, "ammeter")["reading"] == " 0.00A")
check("the voltmeter reads 1.50 V", named(with_voltmeter, "voltmeter")["reading"] == " 1.50V")
check("about 15 uA through the voltmeter", abs(named(with_voltmeter, "ammeter")["value"] - 15e-6) < 0.1e-6)
for steps, group in enumerate(counted):
    check(f"{0.75 * steps} C after {steps} steps", abs(named(group, "coulomb")["value"] - 0.75 * steps) < 1e-9)
check("a press on the button clears it", named(pressed, "coulomb")["reading"] == " 0.00 C")
check("unwired meters read NIL", all(b["reading"] == "NIL" and b["value"] is None for b in unwired))
if failures:
    sys.exit("failed: " + ", ".join(failures) + "\n" + output)
