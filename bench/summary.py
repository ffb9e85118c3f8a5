#!/usr/bin/env python3
"""Prints the figures of a benchmark run against their budgets; exits 1 when a budget is missed.

Usage: summary.py RESULT.json...  (the --benchmark_out files of the bench programs)
"""
import json
import sys

# (label, start of the benchmark's run name up to its arguments, aggregate or None, value key, unit, budget,
#  aim[, "floor"]): a budget is a ceiling unless the entry ends with "floor", when the figure must reach it
FIGURES = [
    ("drawn heavy frame / one 1:1 full-screen copy", "BM_GameFrameDraw", None,
     "ratio", "x", 3.0, 2.0),
    ("malloc calls per running drawn frame", "BM_DrawnFrameAllocations", None,
     "allocs_per_frame", "", 0.0, 0.0),
    ("frame step with walk and sort, heaviest load", "BM_HeavyFrameStep", None,
     "median_us", "us", 25.0, 12.0),
    ("path search at its limit (found), median", "BM_ShortestPathWorstCase/walled_in:0", "median",
     "real_time", "ns", 1000.0, 500.0),
    ("path search at its limit (walled in), median", "BM_ShortestPathWorstCase/walled_in:1", "median",
     "real_time", "ns", 1000.0, 500.0),
    ("path search allocations per call", "BM_ShortestPathWorstCase/walled_in:0", "median",
     "allocs_per_call", "", 0.0, None),
    ("autoplayer's decision, heaviest board, median", "BM_AutoplayDecision", "median",
     "real_time", "ns", 500000.0, 100000.0),
    ("autoplayer's allocations per decision", "BM_AutoplayDecision", "median",
     "allocs_per_call", "", 0.0, None),
    ("frame cost of the largest promotional picture", "BM_PromotionalPictureArrival/side:512", None,
     "median_ms", "ms", 2.0, 1.0),
    ("start-up / trivial SDL program, paired", "BM_StartupToFirstMenuFrame", None,
     "ratio", "x", 3.0, 2.0),
    ("peak memory, 60 s of play", "BM_PeakRssOfHeadlessLevel", None,
     "peak_rss_mb", "MB", 45.0, 35.0),
    ("torvek --headless --no-draw, 200 s of level 100", "BM_NoDrawLevelOfTheGame", None,
     "median_s", "s", 0.1, 0.05),
    ("200 s of level 100 stepped in-process", "BM_WholeLevel/heavy:0", None,
     "median_s", "s", 1.0, None),
    ("200 s of the heaviest load stepped in-process", "BM_WholeLevel/heavy:1", None,
     "median_s", "s", 1.0, None),
    ("replay verified, 205 s level, x real time per core", "BM_VerifyReplay/0", None,
     "x_real_time", "x", 5000.0, 10000.0, "floor"),
    ("replay verified, 12 s game, x real time per core", "BM_VerifyReplay/3", None,
     "x_real_time", "x", None, None),
    ("top-ten reads per second, SQLite", "BM_TopTenReads/0", None,
     "reads_per_s", "/s", 5000.0, None, "floor"),
    ("top-ten reads per second, PostgreSQL", "BM_TopTenReads/1", None,
     "reads_per_s", "/s", 5000.0, None, "floor"),
    ("submissions per second per core, 1 worker", "BM_Submissions/1", None,
     "per_s_per_core", "/s", None, None),
    ("submissions per second per core, 4 workers", "BM_Submissions/4", None,
     "per_s_per_core", "/s", None, None),
]

# Every screen's whole drawn frame against the floor of the same run, and its allocations.
SCREENS = ["menu", "heaviest_level", "level_1_in_play", "pause_popup", "exit_question", "new_game_question",
           "out_of_lives_offer", "intermission", "stage_card", "game_over_card", "win_card",
           "leaderboard_panel", "rating_panel", "update_screen", "notice_over_play"]
for screen in SCREENS:
    FIGURES.append((f"{screen.replace('_', ' ')} drawn / full-screen copy", f"BM_ScreenFrameDraw/{screen}", None,
                    "ratio", "x", 2.0, None))
    FIGURES.append((f"{screen.replace('_', ' ')} malloc calls per drawn frame", f"BM_ScreenFrameDraw/{screen}",
                    None, "allocs_per_frame", "", 0.0, None))

# The game's process in a real window (window_cpu.py), CPU time as a share of one core.
WINDOW_BUDGETS = {"menu at rest": 0.03, "exit question": 0.03, "pause menu": 0.03,
                  "stage card, last second": 0.03, "level 1 in play": 0.20}


def find(runs, prefix, aggregate):
    for (name, agg), b in runs.items():
        if agg == aggregate and (name == prefix or name.startswith(prefix + "/")):
            return b
    return None


def load(paths):
    runs = {}
    window = {}
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            key = (b.get("run_name", b.get("name")), b.get("aggregate_name"))
            runs[key] = b
        for w in data.get("window_cpu", []):
            window[w["screen"]] = w["cpu_share"]
    return runs, window


def main(paths):
    runs, window = load(paths)
    missed = False
    print(f"{'figure':<50} {'value':>12} {'budget':>10} {'aim':>8}  verdict")
    for label, name, aggregate, key, unit, budget, aim, *kind in FIGURES:
        floor = kind == ["floor"]
        b = find(runs, name, aggregate)
        if b is None or key not in b or b.get("error_occurred"):
            print(f"{label:<50} {'not run':>12}")
            missed = True
            continue
        value = float(b[key])
        verdict = ""
        if budget is not None:
            ok = value >= budget if floor else value <= budget
            missed = missed or not ok
            verdict = "within budget" if ok else "MISSED"
            if ok and aim is not None:
                verdict += ", aim met" if (value >= aim if floor else value <= aim) else ", aim not met"
        shown = f"{value:.4g} {unit}".strip()
        print(f"{label:<50} {shown:>12} {'' if budget is None else f'{budget:g}':>10} "
              f"{'' if aim is None else f'{aim:g}':>8}  {verdict}")
    for screen, budget in WINDOW_BUDGETS.items():
        label = f"real window CPU, {screen}"
        if screen not in window:
            print(f"{label:<50} {'not run':>12}")
            missed = True
            continue
        ok = window[screen] <= budget
        missed = missed or not ok
        print(f"{label:<50} {f'{100 * window[screen]:.1f} %':>12} {f'{100 * budget:g} %':>10} {'':>8}  "
              f"{'within budget' if ok else 'MISSED'}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
