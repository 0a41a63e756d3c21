"""What every example check does first: runs qvlab on the example given on
its command line (qvlab, then the script) and reads its report lines; or on
a script text of its own, such as the example with one figure changed."""

import json
import subprocess
import sys


def run_example():
    """The example's report lines as JSON objects, and its whole output; a
    qvlab that fails ends the check with its message."""
    qvlab, script = sys.argv[1], sys.argv[2]
    run = subprocess.run([qvlab, script], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"qvlab exited with {run.returncode}: {run.stderr}")
    return [json.loads(line) for line in run.stdout.splitlines()], run.stdout


def example_text():
    """The text of the example given on the command line."""
    with open(sys.argv[2], encoding="utf-8") as f:
        return f.read()


def run_script(text):
    """The report lines of qvlab run on the script text, as run_example gives
    them."""
    run = subprocess.run([sys.argv[1], "-"], input=text, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"qvlab exited with {run.returncode}: {run.stderr}")
    return [json.loads(line) for line in run.stdout.splitlines()], run.stdout
