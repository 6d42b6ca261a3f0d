#!/usr/bin/env python3
"""The hair salon of examples/kadernictvo.inp written with SimPy, as a
modeller would write it: one process per arrival stream, a store of the
resources of each service, and a process per customer that takes a free
resource, holds it for the work and pays for it.

    kadernictvo_simpy.py [REPLICATIONS]

Runs the replications one after another on one core (seed 1, 2, ...) and
prints replications_per_s=R and the mean revenue (bench/simpy_timing.py).
"""
import random

import simpy

from simpy_timing import time_replications

DAY = 28800  # 9:00 to 17:00, in seconds

# code, least and most quantity (hundredths of a unit), mean gap (s),
# price per unit (hundredths), the names of its resources, and how long a
# quantity keeps one of them busy (s).
SERVICES = [
    (1, 100, 100, 900, 1500, ["Jana", "Eva", "Zuzana"], lambda q: 1800.0),
    (2, 3000, 9000, 4800, 80, ["Monika", "Petra"], lambda q: q / 1.6667),
]


def customer(env, staff, work, revenue, stats):
    arrived = env.now
    who = yield staff.get()
    stats["wait"] += env.now - arrived
    stats["started"] += 1
    stats["revenue"] += revenue
    yield env.timeout(work)
    yield staff.put(who)


def arrivals(env, rng, service, staff, stats):
    _, least, most, gap, price, _, work_of = service
    while True:
        yield env.timeout(rng.expovariate(1.0 / gap))
        quantity = rng.randint(least // 100, most // 100) * 100
        env.process(customer(env, staff, work_of(quantity),
                             quantity / 100 * price / 100, stats))


def replication(seed):
    rng = random.Random(seed)
    env = simpy.Environment()
    stats = {"wait": 0.0, "started": 0, "revenue": 0.0}
    for service in SERVICES:
        staff = simpy.Store(env)
        staff.items.extend(service[5])
        env.process(arrivals(env, rng, service, staff, stats))
    env.run(until=DAY)
    return stats


if __name__ == "__main__":
    time_replications(replication)
