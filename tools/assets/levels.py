"""The 100 level files and the difficulty curve they follow.

Designers: change the tables in this block and run the generator again. Every number here is read only by
`build_levels`; the checks in `check_level` keep each file playable whatever the tables say.
"""

import random

LEVEL_COUNT = 100

# Bricks to place, rising linearly from the first level to the last, with a small per-level wobble.
# The board has 198 free cells; 84 bricks still leave more than half of them open to move in. The first
# levels have few, so that the door is found soon with one bomb of a short blast.
BRICKS_FIRST, BRICKS_LAST, BRICK_WOBBLE = 28, 84, 3

# Enemies per level, rising linearly from one; every tenth level brings this many more.
ENEMIES_FIRST, ENEMIES_LAST, TENTH_LEVEL_EXTRA = 1, 13, 0

# Enemy kinds: level-file key, first level it appears on, its share of the roster on that level and its
# share on the last level (shares in between are interpolated). A kind always appears on its first level.
# The later kinds are faster, chase from further away or walk through bricks, and score more.
ENEMY_KINDS = [
    ("zindle_quantity", 1, 6.0, 1.0),
    ("skivo_quantity", 4, 4.0, 1.5),
    ("mulpo_quantity", 8, 4.0, 1.5),
    ("ruzzet_quantity", 14, 3.0, 2.0),
    ("wispen_quantity", 22, 2.0, 1.8),
    ("fendle_quantity", 34, 1.2, 1.0),
    ("pass_quantity", 50, 1.0, 1.2),
]
# No level holds more than this many of the fastest kind (it chases from far, faster than the player walks)
# or of the faster kind that walks through bricks, which no brick keeps from the start.
MAX_PER_KIND = {"pass_quantity": 2, "fendle_quantity": 2}

# Power-ups (utility_type): 0 longer blast, 1 one more bomb, 2 remote detonation, 3 speed, 4 walk through
# bombs, 5 walk through bricks, 6 mystery (points only), 7 blast-proof. Remote detonation, bomb-pass,
# wall-pass and blast-proof are lost on death and are the strong ones, so they come rarely, on fixed levels.
POWERUP_ON_LEVEL = {
    9: 2, 15: 5, 23: 4, 31: 7, 39: 2, 47: 5, 56: 4, 64: 7, 72: 2, 81: 5, 89: 4, 97: 7,
    5: 3, 28: 3, 52: 3, 77: 3,
    12: 6, 35: 6, 60: 6, 85: 6, 100: 6,
}
# Every other level takes the next of these in turn: a longer blast, the mystery, one more bomb, the mystery.
# So the counters grow slowly: ten bombs near level 45, a blast of 15 near level 70, and each level up to
# there is played with more than the one before.
COMMON_POWERUPS = (0, 6, 1, 6)

KEYS = ["max_brick_quantity", "utility_type"] + [k for k, _, _, _ in ENEMY_KINDS]


def _lerp(a, b, t):
    return a + (b - a) * t


def _bricks(level, rng):
    t = (level - 1) / (LEVEL_COUNT - 1)
    return int(round(_lerp(BRICKS_FIRST, BRICKS_LAST, t))) + rng.randint(-BRICK_WOBBLE, BRICK_WOBBLE)


def _roster(level, rng):
    t = (level - 1) / (LEVEL_COUNT - 1)
    total = int(round(_lerp(ENEMIES_FIRST, ENEMIES_LAST, t))) + (TENTH_LEVEL_EXTRA if level % 10 == 0 else 0)
    counts = {key: 0 for key, _, _, _ in ENEMY_KINDS}
    weights = []
    for key, first, share_first, share_last in ENEMY_KINDS:
        if level < first:
            continue
        u = (level - first) / max(1, LEVEL_COUNT - first)
        weights.append((key, _lerp(share_first, share_last, u)))
        if level == first and key != "zindle_quantity":
            counts[key] += 1
            total -= 1
    while total > 0:
        pick = rng.random() * sum(w for _, w in weights)
        for key, w in weights:
            pick -= w
            if pick < 0:
                break
        if counts[key] >= MAX_PER_KIND.get(key, total + counts[key] + 1):
            continue
        counts[key] += 1
        total -= 1
    return counts


def _powerup(level, common_index):
    if level in POWERUP_ON_LEVEL:
        return POWERUP_ON_LEVEL[level], common_index
    return COMMON_POWERUPS[common_index % len(COMMON_POWERUPS)], common_index + 1


def check_level(values):
    """Raises when a level could not be played: the door and the power-up each need a brick of their own
    after the three start cells are cleared, and the counts must be sane."""
    bricks = values["max_brick_quantity"]
    if not 5 <= bricks <= 190:
        raise ValueError("brick count %d leaves no room for the door and the power-up" % bricks)
    if not 0 <= values["utility_type"] <= 7:
        raise ValueError("unknown power-up %d" % values["utility_type"])
    if any(values[k] < 0 for k in KEYS):
        raise ValueError("negative count")
    if sum(values[k] for k, _, _, _ in ENEMY_KINDS) == 0:
        raise ValueError("a level without enemies")


def build_levels():
    """[(level, [(key, value), ...]), ...] for levels 1 to 100, keys in the level file's order."""
    levels = []
    common_index = 0
    for level in range(1, LEVEL_COUNT + 1):
        rng = random.Random(7919 * level)
        values = {"max_brick_quantity": _bricks(level, rng)}
        values["utility_type"], common_index = _powerup(level, common_index)
        values.update(_roster(level, rng))
        check_level(values)
        levels.append((level, [(k, values[k]) for k in KEYS]))
    return levels


def summary(levels):
    """A few lines describing the curve, for the generator's report."""
    kinds_seen = sorted({dict(v)["utility_type"] for _, v in levels})
    first = dict(levels[0][1])
    last = dict(levels[-1][1])
    return ("levels: %d; bricks %d..%d; enemies %d..%d; power-up kinds used %s"
            % (len(levels), first["max_brick_quantity"], last["max_brick_quantity"],
               sum(first[k] for k, _, _, _ in ENEMY_KINDS), sum(last[k] for k, _, _, _ in ENEMY_KINDS),
               kinds_seen))
