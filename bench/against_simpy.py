#!/usr/bin/env python3
"""Both sides of a SimPy comparison, service by service: the mean arrivals
and the mean wait of the started, from zuvlab replicate's JSON and from the
SimPy model's line (bench/simpy_timing.py), to show that they simulate the
same business.

    against_simpy.py REPLICATE_JSON SIMPY_LINE REPLICATIONS
"""
import json
import sys

lab = json.load(open(sys.argv[1]))
simpy = dict(word.split("=", 1) for word in sys.argv[2].split())
for service in lab["services"]:
    code = service["code"]
    print(f"    service {code} {service['name']}, means of {sys.argv[3]} replications:"
          f" arrivals zuvlab {service['arrivals']['mean']:.2f},"
          f" SimPy {float(simpy[f'service_{code}_arrivals']):.2f};"
          f" wait of the started zuvlab {service['wait_mean']['mean']:.1f} s,"
          f" SimPy {float(simpy[f'service_{code}_wait_mean']):.1f} s")
