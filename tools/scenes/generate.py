#!/usr/bin/env python3
# Runs every scene generator, or checks that the committed scenes are what they make.
#
#   python3 tools/scenes/generate.py           writes every generated scene into assets/scenes/
#   python3 tools/scenes/generate.py --check   regenerates them in a temporary copy of the
#                                              repository and fails, naming the file and its first
#                                              difference, when a committed scene is not what its
#                                              generator makes (or is missing)
#
# The generators: boot.py writes assets/scenes/boot.json, and every scene_NAME.py writes
# assets/scenes/NAME.json; each is run from the repository root with no arguments.
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# What a generator may read and write is copied; the rest of the repository is linked.
COPIED = ("tools", "assets")
SKIPPED = (".git", "build")


def generators(root):
    """(generator, the scene file it writes), both relative to the root."""
    found = [("tools/scenes/boot.py", "assets/scenes/boot.json")]
    for path in sorted(glob.glob(os.path.join(root, "tools", "scenes", "scene_*.py"))):
        name = os.path.basename(path)[len("scene_"):-len(".py")]
        if name == "kit":  # scene_kit.py holds the building blocks, it writes nothing
            continue
        found.append(("tools/scenes/" + os.path.basename(path), "assets/scenes/%s.json" % name))
    return found


def run(root, generator):
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")  # no cache folders beside the generators
    done = subprocess.run([sys.executable, generator], cwd=root, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (exit %d):\n%s%s" % (generator, done.returncode, done.stdout, done.stderr))


def first_difference(a, b, path="$"):
    """The JSON path of the first place two documents differ, with both values; None if equal."""
    if type(a) != type(b):
        return "%s: %s here, %s committed" % (path, json.dumps(a)[:120], json.dumps(b)[:120])
    if isinstance(a, dict):
        for k in list(a) + [k for k in b if k not in a]:
            if k not in b:
                return "%s.%s: made, but not in the committed file" % (path, k)
            if k not in a:
                return "%s.%s: in the committed file, not made" % (path, k)
            d = first_difference(a[k], b[k], "%s.%s" % (path, k))
            if d:
                return d
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            name = x.get("name") if isinstance(x, dict) else None
            d = first_difference(x, y, "%s[%d%s]" % (path, i, " " + name if name else ""))
            if d:
                return d
        if len(a) != len(b):
            return "%s: %d entries made, %d committed" % (path, len(a), len(b))
        return None
    return None if a == b else "%s: %s made, %s committed" % (path, json.dumps(a), json.dumps(b))


def compare(made_file, committed_file, label):
    with open(made_file, "rb") as f:
        made = f.read()
    if not os.path.exists(committed_file):
        return "%s: not committed (its generator makes it)" % label
    with open(committed_file, "rb") as f:
        committed = f.read()
    if made == committed:
        return None
    try:
        where = first_difference(json.loads(made), json.loads(committed))
    except ValueError as e:
        where = "not JSON: %s" % e
    if where is None:
        made_lines, committed_lines = made.splitlines(), committed.splitlines()
        line = next((i for i, (x, y) in enumerate(zip(made_lines, committed_lines)) if x != y),
                    min(len(made_lines), len(committed_lines)))
        where = "same content, laid out differently from line %d" % (line + 1)
    return "%s differs from what its generator makes: %s" % (label, where)


def check():
    with tempfile.TemporaryDirectory(prefix="scenes-") as tmp:
        for entry in os.listdir(ROOT):
            if entry in SKIPPED:
                continue
            source = os.path.join(ROOT, entry)
            if entry in COPIED:
                shutil.copytree(source, os.path.join(tmp, entry), ignore=shutil.ignore_patterns("__pycache__"))
            else:
                os.symlink(source, os.path.join(tmp, entry))
        problems = []
        for generator, scene in generators(tmp):
            run(tmp, generator)
            made = os.path.join(tmp, scene)
            if not os.path.exists(made):
                problems.append("%s did not write %s" % (generator, scene))
                continue
            problem = compare(made, os.path.join(ROOT, scene), scene)
            if problem:
                problems.append(problem + " (run python3 tools/scenes/generate.py and commit the result)")
        for p in problems:
            print(p)
        if problems:
            sys.exit(1)
        print("%d generated scenes are what their generators make" % len(generators(tmp)))


def main():
    if sys.argv[1:] == ["--check"]:
        check()
    elif not sys.argv[1:]:
        for generator, scene in generators(ROOT):
            run(ROOT, generator)
            print("wrote " + scene)
    else:
        sys.exit("usage: generate.py [--check]")


if __name__ == "__main__":
    main()
