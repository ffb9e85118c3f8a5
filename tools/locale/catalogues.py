#!/usr/bin/env python3
"""The texts' catalogues in Resources/locale/: the template torvek.pot and one <code>.po per language.

  catalogues.py update   makes the template from the code again and merges it into every catalogue
                         (a new text comes in untranslated, a text gone from the code is dropped)
  catalogues.py check    fails unless every catalogue holds exactly the code's texts, each translated,
                         not fuzzy, with the same placeholders, and msgfmt --check accepts it

The texts are the strings of the code marked with N_(...) or passed to tr(...) or trWith(...), and the
captions the asset generator draws into buttons (tools/assets/ui.py, marked with N_).
"""

import glob
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LOCALE = os.path.join(ROOT, "Resources", "locale")
TEMPLATE = os.path.join(LOCALE, "torvek.pot")
LANGUAGES = ("de", "fr", "es")
PLACEHOLDER = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z%]")


def sources():
    cpp = sorted(glob.glob(os.path.join(ROOT, "Classes", "**", "*.cpp"), recursive=True) +
                 glob.glob(os.path.join(ROOT, "platform", "**", "*.cpp"), recursive=True))
    return cpp, [os.path.join(ROOT, "tools", "assets", "ui.py")]


def make_template(path):
    cpp, py = sources()
    common = ["xgettext", "--from-code=UTF-8", "--no-location", "--sort-output", "--package-name=torvek",
              "-k", "-kN_", "-o", path]
    subprocess.run(common + ["-L", "C++", "-ktr", "-ktrWith:1"] + cpp, check=True, cwd=ROOT)
    subprocess.run(common + ["-j", "-L", "Python"] + py, check=True, cwd=ROOT)


def read_po(path):
    """{msgid: (msgstr, fuzzy)} of a catalogue, the header left out."""
    entries, msgid, msgstr, fuzzy, next_fuzzy, target = {}, None, "", False, False, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if line.startswith("#,") and "fuzzy" in line:
                next_fuzzy = True
            elif line.startswith("msgid "):
                if msgid:
                    entries[msgid] = (msgstr, fuzzy)
                msgid, msgstr, fuzzy, next_fuzzy, target = unquote(line[6:]), "", next_fuzzy, False, "id"
            elif line.startswith("msgstr "):
                msgstr, target = unquote(line[7:]), "str"
            elif line.startswith('"') and target == "id":
                msgid += unquote(line)
            elif line.startswith('"') and target == "str":
                msgstr += unquote(line)
    if msgid:
        entries[msgid] = (msgstr, fuzzy)
    return entries


def unquote(text):
    return bytes(text.strip()[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def check():
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "torvek.pot")
        make_template(fresh)
        expected = set(read_po(fresh))
    if set(read_po(TEMPLATE)) != expected:
        faults.append("torvek.pot is not the code's texts: run tools/locale/catalogues.py update")
    for code in LANGUAGES:
        path = os.path.join(LOCALE, code + ".po")
        if not os.path.exists(path):
            faults.append("%s.po is missing" % code)
            continue
        run = subprocess.run(["msgfmt", "--check", "--statistics", "-o", os.devnull, path],
                             capture_output=True, text=True)
        report = (run.stdout + run.stderr).strip()
        print("%s.po: %s" % (code, report))
        if run.returncode != 0 or "fuzzy" in report or "untranslated" in report:
            faults.append("%s.po: msgfmt says %s" % (code, report))
        entries = read_po(path)
        for missing in sorted(expected - set(entries)):
            faults.append("%s.po has no entry for %r" % (code, missing))
        for extra in sorted(set(entries) - expected):
            faults.append("%s.po has %r, which the code no longer shows" % (code, extra))
        for original, (translation, fuzzy) in sorted(entries.items()):
            if not translation or fuzzy:
                faults.append("%s.po leaves %r untranslated" % (code, original))
            elif sorted(PLACEHOLDER.findall(original)) != sorted(PLACEHOLDER.findall(translation)):
                faults.append("%s.po: the placeholders of %r differ in %r" % (code, original, translation))
            elif original.count("\n") != translation.count("\n"):
                faults.append("%s.po: %r and %r differ in their line breaks" % (code, original, translation))
    for fault in faults:
        print("catalogues: " + fault, file=sys.stderr)
    return 1 if faults else 0


def update():
    make_template(TEMPLATE)
    for code in LANGUAGES:
        path = os.path.join(LOCALE, code + ".po")
        if os.path.exists(path):
            subprocess.run(["msgmerge", "--quiet", "--update", "--backup=off", "--no-fuzzy-matching",
                            "--no-location", "--sort-output", path, TEMPLATE], check=True)
        else:
            subprocess.run(["msginit", "--no-translator", "--locale=" + code, "--input=" + TEMPLATE,
                            "--output-file=" + path], check=True)
    return 0


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command not in ("update", "check"):
        sys.exit(__doc__)
    sys.exit(update() if command == "update" else check())
