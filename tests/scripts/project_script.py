"""Loads one of the project's scripts (scripts/<name>, a Python file without an extension) as a module, so that a
test calls its functions on small source trees of its own, which write_tree lays out."""

import importlib.machinery
import importlib.util
import os


def load_project_script(name):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", name)
    loader = importlib.machinery.SourceFileLoader(name, path)
    spec = importlib.util.spec_from_loader(name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def write_tree(root, files):
    """Writes `files` (path below `root` -> text) into `root`, making the folders they need."""
    for relative, text in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text)
