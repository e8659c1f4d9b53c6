"""Loads one of the project's scripts (scripts/<name>, a Python file without an extension) as a module, so that a
test calls its functions on small source trees of its own."""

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
