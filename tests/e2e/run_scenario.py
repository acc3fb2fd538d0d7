#!/usr/bin/env python3
"""Runs one end-to-end scenario of the real Velorin (the velorin_e2e package beside
this file):

    run_scenario.py SCENARIO --bin DIR [OPTIONS]

`run_scenario.py --help` lists the scenarios and options; velorin_e2e/main.py
describes them. Exit status 0 on a pass, 1 on a failure, 77 when skipped."""

import sys

from velorin_e2e.main import main

if __name__ == "__main__":
    sys.exit(main())
