"""Times the replications of a SimPy model one after another on one core,
for the bench's SimPy comparisons, and says what the model did, so that
the bench can show that both sides simulate the same business."""
import sys
import time


def new_stats(codes):
    """What a replication counts: its revenue and, per service code, the
    customers that arrived, those started and the sum of their waits."""
    return {"revenue": 0.0,
            "services": {code: {"arrivals": 0, "started": 0, "wait": 0.0} for code in codes}}


def time_replications(replication):
    """Runs replication(seed) for seed 1, 2, ... (the count from the command
    line, 200 by default) and prints replications_per_s=R, the mean of the
    revenues they return and, per service code C, service_C_arrivals (the
    mean over replications) and service_C_wait_mean (the mean over
    replications of the mean wait of the started, in seconds)."""
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    start = time.perf_counter()
    runs = [replication(seed) for seed in range(1, count + 1)]
    seconds = time.perf_counter() - start
    words = [f"replications_per_s={count / seconds:.1f}",
             f"mean_revenue={sum(r['revenue'] for r in runs) / count:.2f}"]
    for code in runs[0]["services"]:
        served = [r["services"][code] for r in runs]
        waits = [s["wait"] / s["started"] for s in served if s["started"] > 0]
        words.append(f"service_{code}_arrivals={sum(s['arrivals'] for s in served) / count:.2f}")
        words.append(f"service_{code}_wait_mean="
                     f"{sum(waits) / len(waits) if waits else float('nan'):.1f}")
    print(" ".join(words))
