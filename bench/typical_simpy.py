#!/usr/bin/env python3
"""The typical scenario of bench/scenarios/typical.inp with Poisson arrivals
(control line 4:1) written with SimPy, as a modeller would write it: one
process per arrival stream with exponential gaps, a store of the resources
of each service (the first free one in the file's order), and a process per
customer that takes a free resource, holds it for the work and pays for
it.

    typical_simpy.py [REPLICATIONS]

Runs the replications one after another on one core (seed 1, 2, ...) and
prints replications_per_s=R, the mean revenue and each service's mean
arrivals and wait (bench/simpy_timing.py).
"""
import random

import simpy

from simpy_timing import new_stats, time_replications

RUN = 30000  # seconds, the scenario's time target

# code, least and most quantity (hundredths of a unit), mean gap (s), price
# per unit (hundredths), and the resources: a name and how long a quantity
# keeps it busy (s), whole seconds as the program's clock counts them.
SERVICES = [
    (1, 100, 100, 600, 1800, [("Jana", lambda q: 2), ("Eva", lambda q: 2)]),
    (2, 50, 200, 900, 1200, [("Automat", lambda q: round(q / 100)),
                          ("Automat 2", lambda q: round(q / 150))]),
    (3, 100, 300, 300, 900, [("Lucia", lambda q: 1),
                          ("Myvacka", lambda q: round(q / 250))]),
]


def customer(env, staff, quantity, price, stats, counts):
    arrived = env.now
    name, work_of = yield staff.get()
    counts["wait"] += env.now - arrived
    counts["started"] += 1
    stats["revenue"] += quantity / 10000 * price
    yield env.timeout(work_of(quantity))
    yield staff.put((name, work_of))


def arrivals(env, rng, service, staff, stats):
    code, least, most, gap, price, _ = service
    counts = stats["services"][code]
    while True:
        yield env.timeout(rng.expovariate(1.0 / gap))
        counts["arrivals"] += 1
        quantity = round(least + (most - least) * rng.random())
        env.process(customer(env, staff, quantity, price, stats, counts))


def replication(seed):
    rng = random.Random(seed)
    env = simpy.Environment()
    stats = new_stats([service[0] for service in SERVICES])
    for service in SERVICES:
        staff = simpy.Store(env)
        staff.items.extend(service[5])
        env.process(arrivals(env, rng, service, staff, stats))
    env.run(until=RUN)
    return stats


if __name__ == "__main__":
    time_replications(replication)
