"""Runs the information example and checks what the bar and the panel's
table show: silver chloride precipitated from silver nitrate and sodium
chloride, the equation kept and marked on the bar once nothing reacts, the
table's amounts, and a beaker of water whose bar lists its water first, and
shows nothing of the beaker before it meanwhile."""

import sys

from example_check import run_example

reports, output = run_example()
if len(reports) != 4:
    sys.exit(f"expected four info reports, got:\n{output}")
_, settled, water_early, water = reports
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def row(report, name):
    rows = [r for r in report["table"] if r["name"] == name]
    return rows[0] if rows else None


precipitation = {"AgNO_3!(aq) + NaCl(aq) => AgCl(s) + NaNO_3!(aq)",
                 "NaCl(aq) + AgNO_3!(aq) => AgCl(s) + NaNO_3!(aq)"}
check(f"line {settled['line']!r} is not the precipitation", settled["line"] in precipitation)
check(f"equations text {settled['equations_text']!r} is not the kept entry",
      settled["equations_text"] == " " + settled["line"])
silver_chloride = row(settled, "AgCl")
check("no AgCl row", silver_chloride)
if silver_chloride:
    check(f"AgCl phase {silver_chloride['phase']}", silver_chloride["phase"] == 2)
    check(f"AgCl {silver_chloride['mol']} mol", abs(silver_chloride["mol"] - 0.005) <= 0.00002)
    check(f"AgCl {silver_chloride['mass_g']} g", abs(silver_chloride["mass_g"] - 0.717) <= 0.003)
nitrate = row(settled, "NaNO_3!")
check("no NaNO_3! row", nitrate)
if nitrate:
    check(f"NaNO_3! phase {nitrate['phase']}", nitrate["phase"] == 3)
    check(f"NaNO_3! {nitrate['mass_g']} g", abs(nitrate["mass_g"] - 0.425) <= 0.003)
    check(f"NaNO_3! {nitrate['mol_per_L']} mol/L", abs(nitrate["mol_per_L"] - 0.050) <= 0.002)
check(f"the bar shows {water_early['line']!r} of another beaker before its own line",
      water_early["line"] in ("", water["line"]))
check(f"the bar's line {water['line']!r} does not begin with the water", water["line"].startswith("H_2!O"))
if failures:
    sys.exit("\n".join(failures) + "\n" + output)
