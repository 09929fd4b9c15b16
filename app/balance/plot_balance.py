# The plots of a balance report, drawn with matplotlib from the figures lootrun balance wrote.
# Usage: python3 -c "<this text>" FIGURES.json OUTPUT_DIR  (prints one line per image written)
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

COLOURS = ["#1f77b4", "#ff7f0e"]
HUMAN = "#d62728"
# Rivals in colours other than the human's red.
RIVALS = ["#2ca02c", "#9467bd", "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#7f7f7f", "#1f77b4"]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def leader_labels(config):
    return [l["label"] for l in config["summary"]["leaders"]]


def save(fig, out_dir, name):
    fig.tight_layout()
    path = f"{out_dir}/{name}.png"
    fig.savefig(path, dpi=110)
    plt.close(fig)
    print(path)


def boxes(ax, groups_per_config, labels, configs):
    """Side-by-side box plots: one group per label, one box per configuration."""
    n = len(configs)
    width = 0.7 / n
    for c, groups in enumerate(groups_per_config):
        positions = [i + (c - (n - 1) / 2) * width for i in range(len(groups))]
        parts = ax.boxplot(groups, positions=positions, widths=width * 0.9, patch_artist=True,
                           manage_ticks=False, flierprops={"markersize": 3})
        for box in parts["boxes"]:
            box.set_facecolor(COLOURS[c % len(COLOURS)])
            box.set_alpha(0.55)
    ax.set_xticks(range(len(labels)))
    ax.set_xticklabels(labels)
    if n > 1:
        for c, config in enumerate(configs):
            ax.plot([], [], color=COLOURS[c], linewidth=8, alpha=0.55, label=config["label"])
        ax.legend()


def cash_by_rank(doc, out_dir):
    configs = doc["configs"]
    fig, ax = plt.subplots(figsize=(8, 4.5))
    ranks = max(len(m["leaders"]) for c in configs for m in c["matches"])
    groups = []
    for c, config in enumerate(configs):
        by_rank = [[] for _ in range(ranks)]
        human_x, human_y = [], []
        for m in config["matches"]:
            for l in m["leaders"]:
                if l["rank"] > 0:
                    by_rank[l["rank"] - 1].append(l["cash"])
                    if l["id"] == 0:
                        offset = (c - (len(configs) - 1) / 2) * 0.7 / len(configs)
                        human_x.append(l["rank"] - 1 + offset)
                        human_y.append(l["cash"])
        groups.append([g if g else [0] for g in by_rank])
        ax.scatter(human_x, human_y, s=8, color=HUMAN, alpha=0.6, zorder=3,
                   label="human" if c == 0 else None)
    boxes(ax, groups, [f"#{r + 1}" for r in range(ranks)], configs)
    ax.legend()
    ax.set_xlabel("rank")
    ax.set_ylabel("final cash ($)")
    ax.set_title("Final cash by rank (human marked)")
    save(fig, out_dir, "cash_by_rank")


def props_left(doc, out_dir):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for c, config in enumerate(doc["configs"]):
        series = config["summary"]["propsLeft"]
        t = list(range(len(series["median"])))
        ax.fill_between(t, series["p10"], series["p90"], color=COLOURS[c], alpha=0.2)
        ax.plot(t, series["median"], color=COLOURS[c], label=f"{config['label']}: median, p10-p90")
    ax.set_xlabel("level clock (s)")
    ax.set_ylabel("props free to claim")
    ax.set_ylim(bottom=0)
    ax.set_title("Props left to claim over the level")
    ax.legend()
    save(fig, out_dir, "props_left")


def per_leader_boxes(doc, out_dir, key, name, title, ylabel, line=None):
    configs = doc["configs"]
    labels = leader_labels(configs[0])
    groups = []
    for config in configs:
        per = [[] for _ in labels]
        for m in config["matches"]:
            for l in m["leaders"]:
                if l["id"] < len(per):
                    per[l["id"]].append(l[key])
        groups.append([g if g else [0] for g in per])
    fig, ax = plt.subplots(figsize=(8, 4.5))
    boxes(ax, groups, labels, configs)
    if line is not None:
        ax.axhline(line, color="grey", linestyle="--", linewidth=1)
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    save(fig, out_dir, name)


def domes_over_time(doc, out_dir):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    level_time = doc["configs"][0]["summary"]["levelTime"] or 1
    step = max(1, round(level_time / 18))
    edges = list(range(0, int(level_time) + step + 1, step))
    for c, config in enumerate(doc["configs"]):
        matches = max(1, len(config["matches"]))
        human = [t for m in config["matches"] for l in m["leaders"] if l["id"] == 0 for t in l["domeTimes"]]
        rivals = [t for m in config["matches"] for l in m["leaders"] if l["id"] != 0 for t in l["domeTimes"]]
        weights_h = [1 / matches] * len(human)
        weights_r = [1 / matches] * len(rivals)
        ax.hist(rivals, bins=edges, weights=weights_r, histtype="step", color=COLOURS[c], linewidth=1.5,
                label=f"{config['label']}: rivals")
        ax.hist(human, bins=edges, weights=weights_h, histtype="step", color=COLOURS[c], linestyle="--",
                linewidth=1.5, label=f"{config['label']}: human")
    ax.set_xlabel("level clock (s)")
    ax.set_ylabel(f"purchases per match per {step} s")
    ax.set_title("Dome purchases over time")
    ax.legend()
    save(fig, out_dir, "domes_over_time")


def crowd_size(doc, out_dir):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    styles = ["-", "--"]
    for c, config in enumerate(doc["configs"]):
        for l in config["summary"]["leaders"]:
            series = l["crowdMedian"]
            colour = HUMAN if l["id"] == 0 else RIVALS[(l["id"] - 1) % len(RIVALS)]
            ax.plot(range(len(series)), series, linestyle=styles[c % 2], color=colour,
                    label=f"{l['label']}" + (f" ({config['label']})" if len(doc["configs"]) > 1 else ""))
    ax.set_xlabel("level clock (s)")
    ax.set_ylabel("members owned (median)")
    ax.set_title("Crowd size over time")
    ax.legend(fontsize="small", ncol=2)
    save(fig, out_dir, "crowd_size")


def human_rank(doc, out_dir):
    configs = doc["configs"]
    fig, ax = plt.subplots(figsize=(8, 4.5))
    n = len(configs)
    width = 0.8 / n
    titles = []
    for c, config in enumerate(configs):
        s = config["summary"]
        counts = s["humanRanks"]
        total = max(1, s["matches"])
        x = [i + (c - (n - 1) / 2) * width for i in range(len(counts))]
        ax.bar(x, [k / total for k in counts], width=width, color=COLOURS[c], alpha=0.75, label=config["label"])
        w = s["shares"]["humanWins"]
        titles.append(f"{config['label']}: wins {w['rate'] * 100:.1f}% "
                      f"(95%: {w['low'] * 100:.1f}-{w['high'] * 100:.1f}%)")
    ranks = len(configs[0]["summary"]["humanRanks"])
    ax.set_xticks(range(ranks))
    ax.set_xticklabels([f"#{r + 1}" for r in range(ranks)])
    ax.set_ylabel("share of matches")
    ax.set_title("Human rank\n" + "; ".join(titles), fontsize="medium")
    if n > 1:
        ax.legend()
    save(fig, out_dir, "human_rank")


def main():
    doc = load(sys.argv[1])
    out_dir = sys.argv[2]
    cash_by_rank(doc, out_dir)
    props_left(doc, out_dir)
    per_leader_boxes(doc, out_dir, "cashOuts", "cash_outs", "Cash-outs per leader", "props cashed out")
    per_leader_boxes(doc, out_dir, "longestStill", "stand_still", "Longest stand-still per leader (3 s marked)",
                     "seconds", line=3)
    domes_over_time(doc, out_dir)
    crowd_size(doc, out_dir)
    human_rank(doc, out_dir)


if __name__ == "__main__":
    main()
