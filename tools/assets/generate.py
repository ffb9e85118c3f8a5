"""Writes every asset of the game into Resources/, the desktop's icons and the contact sheet docs/assets.png.

Run it with Debian's interpreter (tools/assets/generate.sh does): it needs python3-pil, python3-numpy,
lame and fonts-leckerli-one. Every picture, sound and level comes from fixed seeds, so running it twice
writes byte-identical files.
"""

import os
import sys

import audio
import blasts
import contact
import controls
import enemies
import fonts
import icons
import images
import levels
import music
import player
import sheets
import tiles
import ui
from palette import Canvas

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RESOURCES = os.path.join(ROOT, "Resources")
# The desktop's application icons, installed into the hicolor theme.
ICONS = os.path.join(ROOT, "platform", "desktop", "install", "icons")
# The texts' catalogues, whose translations the captioned buttons are drawn with.
sys.path.insert(0, os.path.join(ROOT, "tools", "locale"))
import catalogues  # noqa: E402

# The web page's icons and favicon.
WEB_ICONS = os.path.join(ROOT, "platform", "web", "page", "icons")


def _pictures(frames):
    """Frames drawn on a logical canvas are used one pixel per point; the others are pictures already."""
    return {name: (img.image(1) if isinstance(img, Canvas) else img) for name, img in frames.items()}


def sheet_contents():
    """The seven sprite sheets, in the order the game loads them, with the frames each one holds."""
    main = {}
    main.update(player.walk_frames())
    main.update(player.death_frames())
    main.update(enemies.frames())
    main["brick.png"] = tiles.brick()
    main["rock.png"] = tiles.rock()
    main.update(tiles.brick_burst())
    main.update(tiles.bomb_frames())
    main["door.png"] = tiles.door()
    main.update(tiles.utility_frames())
    menu = dict(ui.menu_frames())
    buttons = dict(controls.game_button_frames())
    buttons.update(ui.popup_frames())
    pad = dict(controls.pad_frames())
    pad.update(controls.joystick_frames())
    return [
        ("MainGame", _pictures(main)),
        ("BombExplossion", _pictures(blasts.frames())),
        ("GameMenu", _pictures(menu)),
        ("GameFont", _pictures(controls.hud_frames())),
        ("FourButtonControl", _pictures(pad)),
        ("newBtn", _pictures(buttons)),
        ("Captions", _pictures(ui.caption_frames(_translations()))),
    ]


def _translations():
    """{code: {English: translation}} of every language's catalogue."""
    out = {}
    for code in catalogues.LANGUAGES:
        entries = catalogues.read_po(os.path.join(catalogues.LOCALE, code + ".po"))
        out[code] = {original: text for original, (text, fuzzy) in entries.items() if text and not fuzzy}
    return out


def write_sheets():
    written = []
    seen = {}
    for base, frames in sheet_contents():
        for name in frames:
            if name in seen:
                raise ValueError("frame %s is in both %s and %s" % (name, seen[name], base))
            seen[name] = base
        _, page = sheets.write_sheet(RESOURCES, base, frames)
        written.append((base + ".plist", page.size, frames))
    return written


def write_images():
    out = {}
    for path, (img, kind) in sorted(images.all_images().items()):
        target = os.path.join(RESOURCES, path)
        if kind == "JPEG":
            sheets.save_jpeg(img, target, images.JPEG_QUALITY.get(path, 92))
        else:
            sheets.save_png(img, target)
        out[path] = img
    return out


def write_fonts():
    page = fonts.write_bitmap_font(os.path.join(RESOURCES, "fonts"))
    fonts.copy_ttf(RESOURCES)
    return page


SOUNDS = [
    ("boom.wav", audio.boom),
    ("dying.wav", audio.dying),
    ("put-bomb.wav", audio.put_bomb),
    ("left-right.wav", audio.walk_loop),
    ("intro.wav", music.intro_theme),
    ("stage-main-theme.wav", music.stage_theme),
    ("stage-main-theme-find-the-door.wav", music.door_theme),
    ("level-start.mp3", music.level_start),
    ("level-complete.mp3", music.level_complete),
    ("just-died.mp3", music.just_died),
    ("game-over.mp3", music.game_over),
    ("ending-theme.mp3", music.ending_theme),
]


def write_sounds():
    for name, make in SOUNDS:
        samples = make()
        path = os.path.join(RESOURCES, name)
        if name.endswith(".mp3"):
            audio.write_mp3(path, samples)
        else:
            audio.write_wav(path, samples)
    return [name for name, _ in SOUNDS]


def write_levels():
    built = levels.build_levels()
    for level, values in built:
        sheets.write_text(os.path.join(RESOURCES, "GameLevel", "GameLevel%d.plist" % level),
                          sheets.dict_plist(values))
    return built


def main():
    sheet_list = write_sheets()
    image_map = write_images()
    font_page = write_fonts()
    sounds = write_sounds()
    built = write_levels()
    icons.write_icons(ICONS, sheets.save_png, sheets.write_text)
    icons.write_web_icons(WEB_ICONS, sheets.save_png)
    extras = [("blast picture %d" % (pic + 1), blasts.cross(pic).image(2)) for pic in range(4)]
    extras.append(("pad, left arm lit", controls.pad_preview("left")))
    extras.append(("fonts/font_number.png", font_page))
    kinds = [k for k, _, _, _ in levels.ENEMY_KINDS]
    sheet = contact.build(sheet_list, image_map, extras, built, kinds, sounds)
    sheets.save_png(sheet, os.path.join(ROOT, "docs", "assets.png"))
    print(levels.summary(built))
    print("assets written to %s" % RESOURCES)
    return 0


if __name__ == "__main__":
    sys.exit(main())
