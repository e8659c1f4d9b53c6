#!/usr/bin/env python3
"""scripts/header_check: which headers and .cpp files a change may have broken, and a header or a batched .cpp that
lacks an include failing under its own name when the units of cmake/VelkorHeaderCheck.cmake compile it alone."""

import os
import shutil
import subprocess
import tempfile
import unittest

from project_script import load_project_script, write_tree

header_check = load_project_script("header_check")
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# base.h <- kit/user.h (by its folder-relative name) <- tests' fixture.h; other.h stands apart.
TREE = {
    "src/kit/base.h": "#pragma once\n#include <string>\nstd::string baseName();\n",
    "src/kit/user.h": '#pragma once\n#include "base.h"\ninline std::string userName() { return baseName(); }\n',
    "src/kit/other.h": "#pragma once\nint other();\n",
    "src/kit/user.cpp": '#include "kit/user.h"\n',
    "tests/kit/fixture.h": '#pragma once\n#include "kit/user.h"\n',
}
HEADERS = sorted(path for path in TREE if path.endswith(".h"))
UNITS = HEADERS + ["src/kit/user.cpp"]


def git(root, *arguments):
    subprocess.run(["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t", *arguments], check=True,
                   capture_output=True)


class Selection(unittest.TestCase):
    """A header is compiled when it or a header it includes, however deeply, changed; a .cpp when it changed;
    nothing else is."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        write_tree(self.root, TREE)
        git(self.root, "init", "-q", "-b", "main")
        git(self.root, "add", ".")
        git(self.root, "commit", "-q", "-m", "tree")
        git(self.root, "commit", "-q", "--allow-empty", "-m", "nothing")
        git(self.root, "checkout", "-q", "-b", "change")

    def selected(self, since=None, everything=False):
        return sorted(header_check.select(self.root, UNITS, since, everything)[0])

    def test_changes_select_the_changed_header_and_its_includers(self):
        cases = [
            ("a leaf header, in the working tree", {"src/kit/base.h": "#pragma once\nint base();\n"},
             ["src/kit/base.h", "src/kit/user.h", "tests/kit/fixture.h"]),
            ("a header nothing includes", {"src/kit/other.h": "#pragma once\nint other(int);\n"},
             ["src/kit/other.h"]),
            ("a new header, not yet added", {"src/kit/fresh.h": "#pragma once\n"}, []),
            ("a .cpp, alone: nothing includes it", {"src/kit/user.cpp": "// none\n"}, ["src/kit/user.cpp"]),
            ("a header the .cpp includes: the .cpp is not compiled again",
             {"src/kit/user.h": TREE["src/kit/user.h"] + "// more\n"}, ["src/kit/user.h", "tests/kit/fixture.h"]),
            ("a .cpp without a unit (compiled alone by the build)", {"src/kit/lone.cpp": "int lone();\n"}, []),
        ]
        for label, files, expected in cases:
            with self.subTest(label):
                git(self.root, "checkout", "-q", "--", ".")
                git(self.root, "clean", "-qfd")
                write_tree(self.root, files)
                self.assertEqual(self.selected(), expected)
        # A new header or .cpp is compiled once the configure gave it a unit.
        write_tree(self.root, {"src/kit/fresh.h": "#pragma once\n", "src/kit/fresh.cpp": '#include "kit/fresh.h"\n'})
        self.assertEqual(sorted(header_check.select(self.root, UNITS + ["src/kit/fresh.h", "src/kit/fresh.cpp"])[0]),
                         ["src/kit/fresh.cpp", "src/kit/fresh.h"])

    def test_the_change_is_every_commit_of_the_branch(self):
        write_tree(self.root, {"src/kit/user.h": TREE["src/kit/user.h"] + "// first\n",
                          "src/kit/user.cpp": TREE["src/kit/user.cpp"] + "// first\n"})
        git(self.root, "commit", "-q", "-am", "first")
        write_tree(self.root, {"src/kit/other.h": TREE["src/kit/other.h"] + "// second\n"})
        git(self.root, "commit", "-q", "-am", "second")
        self.assertEqual(self.selected(),
                         ["src/kit/other.h", "src/kit/user.cpp", "src/kit/user.h", "tests/kit/fixture.h"])
        self.assertEqual(self.selected(since="HEAD^"), ["src/kit/other.h"])

    def test_on_main_the_last_commit_is_the_change(self):
        git(self.root, "checkout", "-q", "main")
        self.assertEqual(self.selected(), [])
        write_tree(self.root, {"src/kit/base.h": "#pragma once\nint base();\n"})
        git(self.root, "commit", "-q", "-am", "base")
        self.assertEqual(self.selected(), ["src/kit/base.h", "src/kit/user.h", "tests/kit/fixture.h"])

    def test_without_main_the_last_commit_is_the_change(self):
        write_tree(self.root, {"src/kit/user.h": TREE["src/kit/user.h"] + "// first\n"})
        git(self.root, "commit", "-q", "-am", "first")
        write_tree(self.root, {"src/kit/other.h": TREE["src/kit/other.h"] + "// second\n"})
        git(self.root, "commit", "-q", "-am", "second")
        git(self.root, "branch", "-q", "-m", "main", "trunk")
        self.assertEqual(self.selected(), ["src/kit/other.h"])

    def test_everything_without_a_start(self):
        self.assertEqual(self.selected(everything=True), sorted(UNITS))
        shutil.rmtree(os.path.join(self.root, ".git"))
        self.assertEqual(self.selected(), sorted(UNITS))


def checked_alone(files, project):
    """Builds a small project of `files` whose CMakeLists.txt ends with `project` (the default build must pass),
    then compiles all its units with scripts/header_check: (exit status, what it printed)."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {**files, "CMakeLists.txt": f"""cmake_minimum_required(VERSION 3.25)
project(fixture CXX)
set(CMAKE_CXX_STANDARD 20)
function(velkor_warnings target)
endfunction()
include({ROOT}/cmake/VelkorUnity.cmake)
include({ROOT}/cmake/VelkorHeaderCheck.cmake)
add_library(base INTERFACE)
target_include_directories(base INTERFACE ${{CMAKE_SOURCE_DIR}}/src)
""" + project})
        build = os.path.join(root, "build")
        subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja"], check=True, capture_output=True)
        # The default build leaves the units out: it passes whatever they would say.
        subprocess.run(["cmake", "--build", build], check=True, capture_output=True)
        result = subprocess.run(["python3", os.path.join(ROOT, "scripts", "header_check"), build, "--all"],
                                capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


@unittest.skipUnless(shutil.which("cmake") and shutil.which("ninja"), "needs cmake and ninja")
class CompiledAlone(unittest.TestCase):
    """The real units on a small project: each header or batched .cpp that does not compile alone is named, the
    others pass."""

    def test_a_header_lacking_an_include_fails_under_its_own_name(self):
        code, output = checked_alone({
            # Compiles only after a file that included <vector>, as in a unity batch.
            "src/kit/rows.h": "#pragma once\n#include <string>\nstd::vector<std::string> rows();\n",
            "src/kit/once.h": "struct Once {};\n",
            "src/kit/whole.h": "#pragma once\n#include <string>\n#include <vector>\nstd::vector<std::string> all();\n",
        }, """file(GLOB headers ${CMAKE_SOURCE_DIR}/src/kit/*.h)
velkor_header_check(fixture_header_check base ${CMAKE_SOURCE_DIR}/src ${headers})
""")
        self.assertNotEqual(code, 0, output)
        self.assertIn("3 of 3 headers", output)
        self.assertRegex(output, r"src/kit/rows\.h:3:\d+: error: .*vector")
        self.assertRegex(output, r"src/kit/once\.h:1:\d+: error: redefinition of .*Once")
        self.assertNotIn("whole.h:", output)

    def test_a_cpp_its_batch_hides_a_missing_include_from_fails_under_its_own_name(self):
        code, output = checked_alone({
            "src/kit/rows.h": "#pragma once\nconstexpr int rowCount = KIT_BASE + KIT_ROWS;\n",
            "src/kit/a_first.cpp": "#include <vector>\n#include \"kit/rows.h\"\n"
                                   "std::vector<int> first() { return std::vector<int>(rowCount); }\n",
            # Leans on the <vector> that a_first.cpp included before it in the batch.
            "src/kit/b_second.cpp": "#include \"kit/rows.h\"\nstd::vector<int> second() { return {rowCount}; }\n",
        }, """# The units see what the batch sees: a linked library's folder and definition, the target's own definition.
target_compile_definitions(base INTERFACE KIT_BASE=1)
file(GLOB sources ${CMAKE_SOURCE_DIR}/src/kit/*.cpp)
add_library(kit STATIC ${sources})
velkor_unity(kit "${sources}")
target_link_libraries(kit PUBLIC base)
target_compile_definitions(kit PRIVATE KIT_ROWS=3)
velkor_source_check(fixture_source_check)
""")
        self.assertNotEqual(code, 0, output)
        self.assertIn("0 of 0 headers, 2 of 2 .cpp files", output)
        self.assertRegex(output, r"src/kit/b_second\.cpp:2:\d+: error: .*vector")
        self.assertNotIn("a_first.cpp:", output)
        self.assertNotIn("rows.h:", output)


if __name__ == "__main__":
    unittest.main()
