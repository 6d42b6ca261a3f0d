#!/usr/bin/env python3
"""The hair salon of examples/kadernictvo_poisson.inp in continuous time
(its keys 4:1 with 6:1, every event at its own instant) written with SimPy
as a modeller would: a Poisson process of customers per service, a store of
the resources of each service, and a process per customer that takes the
first free resource, holds it for exactly its work and pays at the start.

    kadernictvo_poisson_simpy.py [REPLICATIONS]

Runs the replications one after another on one core (seed 1, 2, ...) and
prints replications_per_s=R, the mean revenue, and per service its mean
arrivals and mean wait over the replications, so that the business can be
seen to be the same as zuv's.
"""
import random
import sys
import time

import simpy

DAY = 28800  # the scenario's time target, 17:00: the events before it happen

# code, least and most quantity (hundredths of a unit), mean gap (s),
# price per unit (hundredths), the names of its resources, and how long a
# quantity keeps one of them busy (s).
SERVICES = [
    (1, 100, 100, 900, 1500, ["Jana", "Eva", "Zuzana"], lambda q: 1800.0),
    (2, 3000, 9000, 4800, 80, ["Monika", "Petra"], lambda q: q / 1.6667),
]


def customer(env, staff, work, revenue, tally):
    arrived = env.now
    who = yield staff.get()
    tally["wait"] += env.now - arrived
    tally["started"] += 1
    tally["revenue"] += revenue
    yield env.timeout(work)
    yield staff.put(who)


def arrivals(env, rng, service, staff, tally):
    _, least, most, gap, price, _, work_of = service
    while True:
        yield env.timeout(rng.expovariate(1.0 / gap))
        quantity = round(least + (most - least) * rng.random())
        tally["arrivals"] += 1
        env.process(customer(env, staff, work_of(quantity),
                             quantity / 10000 * price, tally))


def replication(seed):
    rng = random.Random(seed)
    env = simpy.Environment()
    tallies = []
    for service in SERVICES:
        tally = {"arrivals": 0, "wait": 0.0, "started": 0, "revenue": 0.0}
        staff = simpy.Store(env)
        staff.items.extend(service[5])
        env.process(arrivals(env, rng, service, staff, tally))
        tallies.append(tally)
    env.run(until=DAY)
    return tallies


if __name__ == "__main__":
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    start = time.perf_counter()
    revenue = 0.0
    arrived = [0.0] * len(SERVICES)
    waits = [0.0] * len(SERVICES)
    counted = [0] * len(SERVICES)
    for seed in range(1, count + 1):
        for s, tally in enumerate(replication(seed)):
            revenue += tally["revenue"]
            arrived[s] += tally["arrivals"]
            if tally["started"] > 0:
                waits[s] += tally["wait"] / tally["started"]
                counted[s] += 1
    seconds = time.perf_counter() - start
    line = f"replications_per_s={count / seconds:.1f} mean_revenue={revenue / count:.2f}"
    for s, service in enumerate(SERVICES):
        line += (f" service_{service[0]}_arrivals={arrived[s] / count:.2f}"
                 f" service_{service[0]}_wait_mean={waits[s] / max(counted[s], 1):.1f}")
    print(line)
