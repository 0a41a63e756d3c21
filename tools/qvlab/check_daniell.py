"""Runs the Daniell example: each cell's voltmeter, wired from the positive
metal to the negative one, reads its EMF within 0.02 V; with its wires
swapped it reads the EMF negated."""

import sys

from example_check import run_example

reports, output = run_example()
meters = [r for r in reports if r.get("name") == "voltmeter"]
expected = [(" 1.10V", 1.104), (" 1.56V", 1.561), (" 0.46V", 0.458), ("-1.10V", -1.104)]
if len(meters) != len(expected):
    sys.exit(f"expected {len(expected)} voltmeter lines, got:\n{output}")
failures = [
    f"{reading} ({value} V) read {meter['reading']} ({meter['value']} V)"
    for meter, (reading, value) in zip(meters, expected)
    if meter["reading"] != reading or meter["value"] is None or abs(meter["value"] - value) > 0.02
]
if failures:
    sys.exit("failed: " + ", ".join(failures) + "\n" + output)
