#!/usr/bin/env python3
"""The hair salon of examples/kadernictvo_poisson.inp written with SimPy, as
a modeller would write it: one process per arrival stream with exponential
gaps, a store of the resources of each service (the first free one in the
file's order), and a process per customer that takes a free resource,
holds it for the work and pays for it.

    kadernictvo_simpy.py [REPLICATIONS]

Runs the replications one after another on one core (seed 1, 2, ...) and
prints replications_per_s=R, the mean revenue and each service's mean
arrivals and wait (bench/simpy_timing.py).
"""
import random

import simpy

from simpy_timing import new_stats, time_replications

DAY = 28800  # 9:00 to 17:00, in seconds

# code, least and most quantity (hundredths of a unit), mean gap (s),
# price per unit (hundredths), and the resources: a name and how long a
# quantity keeps it busy (s), whole seconds as the program's clock counts
# them: a haircut 1800 s, colour at 1.6667 hundredths of a gram a second.
SERVICES = [
    (1, 100, 100, 900, 1500, [("Jana", lambda q: 1800), ("Eva", lambda q: 1800),
                              ("Zuzana", lambda q: 1800)]),
    (2, 3000, 9000, 4800, 80, [("Monika", lambda q: round(q / 1.6667)),
                               ("Petra", lambda q: round(q / 1.6667))]),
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
    env.run(until=DAY)
    return stats


if __name__ == "__main__":
    time_replications(replication)
