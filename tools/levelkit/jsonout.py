"""Writes JSON files under a content folder."""

import json
import os


class JsonWriter:
    """`out(path, data)` writes `data` to `path` under `root`. Files under one of the
    `readable_folders` get one value a line, to read and to diff; the rest (meshes, clips) are
    written compact."""

    def __init__(self, root, readable_folders):
        self.root = root
        self.readable_folders = tuple(folder + "/" for folder in readable_folders)

    def __call__(self, path, data):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            if path.startswith(self.readable_folders):
                json.dump(data, f, indent=1, ensure_ascii=False)
            else:
                json.dump(data, f, separators=(",", ":"))
            f.write("\n")
