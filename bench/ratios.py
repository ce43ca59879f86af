#!/usr/bin/env python3
"""The issue's table from bench_lists JSON outputs (--benchmark_out=FILE
--benchmark_out_format=json, with repetitions and aggregates): each list fill and the
sort as a ratio of the plain walk of the same file in the same run (medians), the
growth from the smaller to the larger run, and the memory held per text byte.

    bench/ratios.py lists-100k.json lists-1M.json
"""
import json
import sys

WALK = {"Client": "ClientPlainWalk", "Appointment": "AppointmentPlainWalk"}


def medians(path):
    with open(path) as f:
        data = json.load(f)
    aggregated = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"]
    chosen = aggregated or [b for b in data["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    return {b.get("run_name", b["name"]).split("/")[0]: b for b in chosen}


def main():
    runs = [medians(p) for p in sys.argv[1:]]
    print("| work | " + " | ".join(f"× walk ({p})" for p in sys.argv[1:]) + " | growth | held per text byte |")
    print("|---|" + "---|" * (len(runs) + 2))
    for name in runs[0]:
        if name in WALK.values():
            continue
        walk = WALK["Client" if name.startswith("Client") else "Appointment"]
        ratios = []
        for r in runs:
            if name in r and walk in r:
                ratios.append(f"{r[name]['real_time'] / r[walk]['real_time']:.2f}")
            else:
                ratios.append("–")
        growth = "–"
        if len(runs) > 1 and name in runs[0] and name in runs[-1]:
            growth = f"{runs[-1][name]['real_time'] / runs[0][name]['real_time']:.1f}×"
        held = runs[-1].get(name, {}).get("held_per_text_byte")
        held = f"{held:.2f}" if held else "–"
        print(f"| {name} | " + " | ".join(ratios) + f" | {growth} | {held} |")


if __name__ == "__main__":
    main()
