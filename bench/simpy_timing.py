"""Times the replications of a SimPy model one after another on one core,
for the bench's SimPy comparisons."""
import sys
import time


def time_replications(replication):
    """Runs replication(seed) for seed 1, 2, ... (the count from the command
    line, 200 by default) and prints replications_per_s=R and the mean of
    the revenues they return."""
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    start = time.perf_counter()
    revenue = 0.0
    for seed in range(1, count + 1):
        revenue += replication(seed)["revenue"]
    seconds = time.perf_counter() - start
    print(f"replications_per_s={count / seconds:.1f} mean_revenue={revenue / count:.2f}")
