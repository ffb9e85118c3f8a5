"""The 100 level files and the difficulty curve they follow.

Designers: change the tables in this block and run the generator again. Every number here is read only by
`build_levels`; the checks in `check_level` keep each file playable whatever the tables say.
"""

import random

LEVEL_COUNT = 100

# Bricks to place, rising linearly from the first level to the last, with a small per-level wobble.
# The board has 198 free cells; 80 bricks still leave more than half of them open to move in.
BRICKS_FIRST, BRICKS_LAST, BRICK_WOBBLE = 42, 80, 4

# Enemies per level, rising linearly; every tenth level brings one more.
ENEMIES_FIRST, ENEMIES_LAST, TENTH_LEVEL_EXTRA = 3, 10, 1

# Enemy kinds: level-file key, first level it appears on, its share of the roster on that level and its
# share on the last level (shares in between are interpolated). A kind always appears on its first level.
# The later kinds are faster, chase from further away or walk through bricks, and score more.
ENEMY_KINDS = [
    ("zindle_quantity", 1, 6.0, 0.6),
    ("skivo_quantity", 3, 4.0, 1.2),
    ("mulpo_quantity", 6, 4.0, 1.5),
    ("ruzzet_quantity", 11, 3.0, 2.0),
    ("wispen_quantity", 17, 3.0, 2.2),
    ("fendle_quantity", 26, 2.0, 2.5),
    ("pass_quantity", 38, 1.2, 2.5),
]
# No level holds more than this many of the fastest kind.
MAX_PASS = 3

# Power-ups (utility_type): 0 longer blast, 1 one more bomb, 2 remote detonation, 3 speed, 4 walk through
# bombs, 5 walk through bricks, 6 mystery (points only), 7 blast-proof. Remote detonation, bomb-pass,
# wall-pass and blast-proof are lost on death and are the strong ones, so they come rarely, on fixed levels.
POWERUP_ON_LEVEL = {
    9: 2, 15: 5, 23: 4, 31: 7, 39: 2, 47: 5, 56: 4, 64: 7, 72: 2, 81: 5, 89: 4, 97: 7,
    5: 3, 28: 3, 52: 3, 77: 3,
    12: 6, 35: 6, 60: 6, 85: 6, 100: 6,
}
# Every other level alternates between one more bomb and a longer blast, starting with a bomb.
COMMON_POWERUPS = (1, 0)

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
        if key == "pass_quantity" and counts[key] >= MAX_PASS:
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
