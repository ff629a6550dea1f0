#!/usr/bin/env python3
# Applies scene additions to a scene file in place: new roots, new children, fields set on a
# component, a component added, entries appended to a list field.
#
#   python3 tools/scenes/apply_patches.py assets/scenes/boot.json tools/scenes/patches/*.json
#
# A patch file is {"patches": [{"op": ..., ...}, ...]} with the ops
#   addRoots {objects}, addChildren {path, objects}, addComponent {path, component},
#   setFields {path, component, fields}, append {path, component, field, values}.
import json
import sys


def object_at(scene, path):
    found, children = None, scene["objects"]
    for name in path.split("/"):
        found = next((o for o in children if o["name"] == name), None)
        if found is None:
            sys.exit(f"apply_patches: no object at {path}")
        children = found.setdefault("children", [])
    return found


def component_of(obj, kind, path):
    for c in obj.get("components", []):
        if c["type"] == kind:
            return c
    sys.exit(f"apply_patches: {path} has no {kind}")


def apply(scene, patches):
    for p in patches["patches"]:
        op = p["op"]
        if op == "addRoots":
            scene["objects"].extend(p["objects"])
            continue
        target = object_at(scene, p["path"])
        if op == "addChildren":
            target.setdefault("children", []).extend(p["objects"])
        elif op == "addComponent":
            target.setdefault("components", []).append(p["component"])
        elif op == "setFields":
            component_of(target, p["component"], p["path"]).update(p["fields"])
        elif op == "append":
            component_of(target, p["component"], p["path"]).setdefault(p["field"], []).extend(p["values"])
        else:
            sys.exit(f"apply_patches: unknown op {op}")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: apply_patches.py SCENE PATCH...")
    with open(sys.argv[1]) as f:
        scene = json.load(f)
    for name in sys.argv[2:]:
        with open(name) as f:
            apply(scene, json.load(f))
    with open(sys.argv[1], "w") as f:
        json.dump(scene, f, indent=1)


if __name__ == "__main__":
    main()
