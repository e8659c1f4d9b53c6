#!/usr/bin/env python3
"""scripts/unity_clashes on small source trees: which files may share a unit, and what it says when two may not."""

import contextlib
import io
import tempfile
import unittest

from project_script import load_project_script, write_tree

unity_clashes = load_project_script("unity_clashes")


def run(files):
    """Writes `files` (path below the root -> text) into a fresh tree and checks it: (exit code, lines printed)."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = unity_clashes.main([root])
        return code, out.getvalue().splitlines()


# Two files of one folder that may share a unit: each form below kept inside its own file.
CLEAN = {
    "src/kit/maths.h": "#pragma once\nnamespace velkor {\ndouble eased(double t);\n}\n",
    "src/kit/spans.h": "#pragma once\nnamespace velkor::spans {\nint widened(int x);\n}\n",
    "src/kit/fill.cpp": """#include "kit/maths.h"
#include "kit/spans.h"
#define FILL_WIDE 1
namespace velkor {
namespace {
int fillRows(int rows) { return rows; }
} // namespace
int filled(int x)
{
    using namespace spans;
    return widened(x) + fillRows(x);
}
} // namespace velkor
#undef FILL_WIDE
""",
    "src/kit/blend.cpp": """#include "kit/maths.h"
namespace velkor::blend_rows {
using namespace spans;
} // namespace velkor::blend_rows
namespace velkor {
static int blendRows(int rows) { return rows; }
int blended(int x) { return blendRows(x); }
} // namespace velkor
""",
    # The tests' own directives and the standard literals stand at file scope.
    "tests/kit/fill_test.cpp": "using namespace velkor;\nusing namespace std::chrono_literals;\nint a;\n",
    "tests/kit/blend_test.cpp": "using namespace velkor::test;\nnamespace velkor { using namespace std::literals; }\n",
}


class CleanTree(unittest.TestCase):
    def test_passes_silently(self):
        code, lines = run(CLEAN)
        self.assertEqual(lines, [])
        self.assertEqual(code, 0)


class Faults(unittest.TestCase):
    def test_each_fault_fails_and_names_both_files_and_the_name(self):
        header = {"src/kit/maths.h": "#pragma once\nnamespace velkor {\ndouble eased(double t);\n}\n"}
        other = {"src/kit/other.cpp": "namespace velkor::detail {\nint other() { return 1; }\n}\n"}
        cases = [
            ("a name both define file-locally",
             {"src/kit/a.cpp": "namespace velkor {\nnamespace {\nint helper() { return 1; }\n}\n}\n",
              "src/kit/b.cpp": "namespace {\nconstexpr int helper = 2;\n}\n"},
             "src/kit/a.cpp and src/kit/b.cpp both define `helper` file-locally"),
            ("a file-local name the other file sees in a header",
             {**header, "src/kit/a.cpp": "static double eased(double t) { return t; }\n",
              "src/kit/b.cpp": '#include "kit/maths.h"\n'},
             "src/kit/a.cpp defines `eased` file-locally, and src/kit/b.cpp sees `eased` declared in kit/maths.h"),
            ("a using-directive in the global namespace",
             {**other, "src/kit/a.cpp": '#include "kit/maths.h"\n\nusing namespace velkor::spans;\n'},
             "src/kit/a.cpp:3: `using namespace velkor::spans;` in the global namespace reaches src/kit/other.cpp"),
            ("a using-directive in an anonymous namespace reaches the namespace around it and those inside",
             {**other, "src/kit/a.cpp": "namespace velkor {\nnamespace {\nusing namespace spans;\n}\n}\n"},
             "src/kit/a.cpp:3: `using namespace spans;` in velkor reaches src/kit/other.cpp"),
            ("the project's namespace at file scope outside the tests",
             {**other, "src/kit/a.cpp": "using namespace velkor;\n"},
             "src/kit/a.cpp:1: `using namespace velkor;` in the global namespace reaches src/kit/other.cpp"),
            ("a macro still defined at the end",
             {**other, "src/kit/a.cpp": "#define FAST_ROWS 1\nint a() { return FAST_ROWS; }\n"},
             "src/kit/a.cpp:1: macro `FAST_ROWS` is still defined at the end of the file and reaches "
             "src/kit/other.cpp"),
            ("a macro defined again after its #undef",
             {**other, "src/kit/a.cpp": "#define WIDE inline\n#undef WIDE\n\n#  define WIDE static\n"},
             "src/kit/a.cpp:4: macro `WIDE` is still defined at the end of the file"),
        ]
        for label, files, expected in cases:
            with self.subTest(label):
                code, lines = run(files)
                self.assertEqual(code, 1)
                self.assertTrue(any(expected in line for line in lines), lines)

    def test_a_directive_or_macro_is_said_once_with_how_many_files_it_reaches(self):
        files = {f"src/kit/{name}.cpp": "namespace velkor {\n}\n" for name in ("b", "c", "d")}
        files["src/kit/a.cpp"] = "#define LEFT 1\nnamespace velkor {\nusing namespace spans;\n}\n"
        code, lines = run(files)
        self.assertEqual(code, 1)
        self.assertEqual(len(lines), 2, lines)
        self.assertIn("reaches src/kit/b.cpp in one unit (and 2 more of its folder)", lines[0])
        self.assertIn("reaches src/kit/b.cpp in one unit (and 2 more of its folder)", lines[1])

    def test_files_of_different_folders_never_clash(self):
        code, lines = run({
            "src/kit/a.cpp": "namespace {\nint helper() { return 1; }\n}\n#define LEFT 1\n",
            "src/scene/b.cpp": "namespace {\nint helper() { return 2; }\n}\nusing namespace velkor;\n",
        })
        self.assertEqual((code, lines), (0, []))

    def test_comments_and_texts_hide_nothing_and_show_nothing(self):
        code, lines = run({
            "src/kit/a.cpp": '/* using namespace spans;\n#define NOT_A_MACRO */\nconst char *t = "using namespace x;";\n'
                             "// #define NOR_THIS\nint a();\n#define COUNTED 1\n",
            "src/kit/b.cpp": "int b();\n",
        })
        self.assertEqual(code, 1)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("src/kit/a.cpp:6: macro `COUNTED`", lines[0])


if __name__ == "__main__":
    unittest.main()
