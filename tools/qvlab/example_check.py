"""What every example check does first: runs qvlab on the example given on
its command line (qvlab, then the script) and reads its report lines."""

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
