#!/usr/bin/env python3
"""The doubt's model fitted and measured on the letters that `wordloom_solver_bench
--margins` writes (one file per set of quotations and seed).

For each set, and over all: the share of wrong letters marked unsure, of right letters
marked unsure, and of puzzles solved or with every wrong letter marked,
  - as the program marks them (the UNSURE column);
  - with the model refitted on every file given and cross-validated: folds by quotation
    (a quotation under every seed in one fold), each fold's weights and threshold fitted
    on the other folds, the threshold the one that keeps that share of right letters
    marked (--right);
  - with --ceiling, fitted on each set itself and measured there, as a diagnosis of how
    far the evidence can go (no figure of the program).
Prints the weights of a fit on everything, for the program's constants (src/solver/solve.cpp).

  bench/doubt_fit.py [--right 0.028] [--folds 10] [--evidence base|count|length|both] [--ceiling] \
      SET:SEED:FILE ...
"""
import argparse
import math
import random
import sys

MARGIN_CAP = 25.0


def load(margin_files):
    """Each of margin_files is SET:SEED:PATH, a --margins report of that set under that seed."""
    rows = []
    for named in margin_files:
        name, seed, path = named.split(":", 2)
        with open(path) as f:
            for line in f:
                p = line.split()
                if len(p) < 13:
                    sys.exit(f"{path}: a line without the UNSURE and LETTERS columns")
                rows.append({
                    "set": name, "seed": seed, "puzzle": int(p[0]), "right": p[1] == "1",
                    "margin": float(p[2]), "count": int(p[3]), "outside": float(p[4]),
                    "commonest": float(p[6]), "text_outside": float(p[7]), "near": float(p[10]),
                    "unsure": p[11] == "1", "letters": int(p[12]),
                })
    return rows


def features(kind):
    def base(r):
        m = math.log1p(max(0.0, min(r["margin"], MARGIN_CAP)))
        return [1.0, m, r["outside"], r["commonest"], r["text_outside"], r["near"]]
    extra = {
        "base": lambda r: [],
        "count": lambda r: [math.log(r["count"])],
        "length": lambda r: [math.log(r["letters"])],
        "both": lambda r: [math.log(r["count"]), math.log(r["letters"])],
    }[kind]
    return lambda r: base(r) + extra(r)


def has_rival(r):
    return r["margin"] < 1e8


def fit(xs, ys, l2=0.01, iterations=40):
    """Logistic regression of y (1 = wrong) by Newton's method, an L2 penalty but on the offset."""
    d = len(xs[0])
    w = [0.0] * d
    for _ in range(iterations):
        g = [0.0] * d
        h = [[0.0] * d for _ in range(d)]
        for x, y in zip(xs, ys):
            z = max(-30.0, min(30.0, sum(a * b for a, b in zip(w, x))))
            p = 1 / (1 + math.exp(-z))
            e, s = p - y, p * (1 - p)
            for i in range(d):
                g[i] += e * x[i]
                xi = x[i] * s
                hi = h[i]
                for j in range(i, d):
                    hi[j] += xi * x[j]
        for i in range(d):
            for j in range(i):
                h[i][j] = h[j][i]
        for i in range(1, d):
            g[i] += l2 * w[i]
            h[i][i] += l2
        a = [h[i][:] + [g[i]] for i in range(d)]
        for i in range(d):
            pivot = max(range(i, d), key=lambda k: abs(a[k][i]))
            a[i], a[pivot] = a[pivot], a[i]
            for k in range(i + 1, d):
                f = a[k][i] / a[i][i]
                for j in range(i, d + 1):
                    a[k][j] -= f * a[i][j]
        step = [0.0] * d
        for i in reversed(range(d)):
            step[i] = (a[i][d] - sum(a[i][j] * step[j] for j in range(i + 1, d))) / a[i][i]
        w = [wi - si for wi, si in zip(w, step)]
        if max(abs(s) for s in step) < 1e-8:
            break
    return w


def log_odds(w, x):
    return sum(a * b for a, b in zip(w, x))


def fit_and_threshold(train, featurise, right_share):
    scored = [r for r in train if has_rival(r)]
    w = fit([featurise(r) for r in scored], [0 if r["right"] else 1 for r in scored])
    rights = sum(r["right"] for r in train)
    zs = sorted((log_odds(w, featurise(r)) for r in scored if r["right"]), reverse=True)
    allowed = int(right_share * rights)
    threshold = zs[allowed] if allowed < len(zs) else -math.inf
    return w, threshold


def figures(rows, marked):
    wrong = [r for r in rows if not r["right"]]
    right = [r for r in rows if r["right"]]
    puzzles = {}
    for r in rows:
        key = (r["set"], r["seed"], r["puzzle"])
        puzzles[key] = puzzles.get(key, True) and (r["right"] or marked(r))
    w = sum(map(marked, wrong))
    rr = sum(map(marked, right))
    p = sum(puzzles.values())
    return (f"wrong letters unsure {w} of {len(wrong)} ({100 * w / max(1, len(wrong)):.1f} %), "
            f"right letters unsure {rr} of {len(right)} ({100 * rr / max(1, len(right)):.2f} %), "
            f"puzzles solved or with every wrong letter unsure {p} of {len(puzzles)} ({100 * p / len(puzzles):.1f} %)")


def show(title, rows, marked):
    print(title)
    for name in sorted(set(r["set"] for r in rows)):
        print(f"  {name}: " + figures([r for r in rows if r["set"] == name], marked))
    print("  all: " + figures(rows, marked))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--right", type=float, default=0.028, help="share of right letters the threshold marks")
    parser.add_argument("--folds", type=int, default=10)
    parser.add_argument("--evidence", default="base", choices=["base", "count", "length", "both"])
    parser.add_argument("--ceiling", action="store_true")
    parser.add_argument("files", nargs="+", metavar="SET:SEED:FILE")
    args = parser.parse_args()
    rows = load(args.files)
    featurise = features(args.evidence)

    show("the program's marks", rows, lambda r: r["unsure"])

    quotations = sorted(set((r["set"], r["puzzle"]) for r in rows))
    random.Random(11).shuffle(quotations)
    fold = {q: i % args.folds for i, q in enumerate(quotations)}
    marks = {}
    for k in range(args.folds):
        w, threshold = fit_and_threshold([r for r in rows if fold[(r["set"], r["puzzle"])] != k], featurise,
                                         args.right)
        for r in rows:
            if fold[(r["set"], r["puzzle"])] == k:
                marks[id(r)] = has_rival(r) and log_odds(w, featurise(r)) > threshold
    show(f"refitted ({args.evidence}), {args.folds}-fold cross-validated by quotation, threshold at "
         f"{100 * args.right:.1f} % of the right letters", rows, lambda r: marks[id(r)])

    if args.ceiling:
        for name in sorted(set(r["set"] for r in rows)):
            own = [r for r in rows if r["set"] == name]
            w, threshold = fit_and_threshold(own, featurise, args.right)
            show(f"ceiling: fitted on {name} itself", own,
                 lambda r: has_rival(r) and log_odds(w, featurise(r)) > threshold)

    w, threshold = fit_and_threshold(rows, featurise, args.right)
    print("weights of a fit on everything (offset, log(1 + margin), outside, commonest, text_outside, "
          "near_tie_words, then the extra evidence): " + ", ".join(f"{x:.5g}" for x in w))
    print(f"threshold: unsure below a confidence of {1 / (1 + math.exp(threshold)):.4f}")


if __name__ == "__main__":
    main()
