#!/usr/bin/env python3
"""scripts/check_layers on small source trees: what passes, what fails and what it says."""

import contextlib
import io
import tempfile
import unittest

from project_script import load_project_script, write_tree

check = load_project_script("check_layers")


def run(files):
    """Writes `files` (path below src -> text) into a fresh tree and checks it: (exit code, stdout, stderr)."""
    with tempfile.TemporaryDirectory() as src:
        write_tree(src, files)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = check.main([src])
        return code, out.getvalue(), err.getvalue()


def include(*names):
    return "".join(f"#include {name}\n" for name in names)


# A small tree that keeps every rule: a model over the platform, a widget base and a view built on it.
CLEAN = {
    "platform/clock.h": "#pragma once\n",
    "platform/navigator.h": include("<QWidget>"),
    "l10n/texts.cpp": include('"platform/clock.h"', "<QString>"),
    "targets/target_box_view.h": include("<QWidget>", '"platform/clock.h"'),
    "targets/hit_marker_view.h": include('"targets/target_box_view.h"'),
    "targets/target_geometry.cpp": include('"l10n/texts.h"', '"platform/clock.h"', "<QPainter>", "<QImage>"),
    "training/history_calendar.cpp": include('"targets/target_geometry.h"', '"l10n/texts.h"'),
}


class CleanTree(unittest.TestCase):
    def test_passes_and_prints_each_folder_pair_once_with_its_count(self):
        code, out, err = run(CLEAN)
        self.assertEqual(code, 0, err)
        self.assertEqual(err, "")
        pairs = [line.split() for line in out.splitlines() if "->" in line and not line.startswith("include")]
        self.assertEqual(pairs, [
            ["l10n", "->", "platform", "1"],
            ["targets", "->", "platform", "2"],
            ["targets", "->", "l10n", "1"],
            ["training", "->", "l10n", "1"],
            ["training", "->", "targets", "1"],
        ])


class Faults(unittest.TestCase):
    def test_each_fault_fails_and_names_the_file_and_the_reason(self):
        cases = [
            ("upward include", {"platform/paths.cpp": include('"l10n/texts.h"')},
             "src/platform/paths.cpp: includes l10n/texts.h from a higher layer"),
            ("sideways include between scenes", {"parking/lot.cpp": include('"city_walk/street.h"')},
             "src/parking/lot.cpp: includes city_walk/street.h from beside it on its layer"),
            ("sideways include between records and stages", {"records/ranking.cpp": include('"stages/library.h"')},
             "src/records/ranking.cpp: includes stages/library.h from beside it"),
            ("folder in no layer", {"gadgets/thing.cpp": include('"platform/clock.h"')},
             "src/gadgets is in no layer"),
            ("model includes a widget", {"steel_arena/arena_shot.cpp": include("<QLabel>")},
             "src/steel_arena/arena_shot.cpp: not a view by its name, but reaches a widget header: <QLabel>"),
            ("module-qualified widget header", {"targets/shot_row.cpp": include("<QtWidgets/QStyle>")},
             "reaches a widget header: <QtWidgets/QStyle>"),
            ("whole widget module", {"targets/shot_row.cpp": include("<QtWidgets>")},
             "reaches a widget header: <QtWidgets>"),
            ("lower-case widget header", {"targets/shot_row.cpp": include("<qwidget.h>")},
             "reaches a widget header: <qwidget.h>"),
            ("widget reached through two headers",
             {"targets/active_target.cpp": include('"targets/active_target.h"'),
              "targets/active_target.h": include('"targets/target_box_view.h"')},
             "src/targets/active_target.cpp: not a view by its name, but reaches a widget header: "
             "targets/active_target.h -> targets/target_box_view.h -> <QWidget>"),
            ("a view word inside another word", {"calibration/preview_store.cpp": include("<QWidget>")},
             "src/calibration/preview_store.cpp: not a view"),
            ("screen is not a view word", {"calibration/screen_mapping.cpp": include("<QWidget>")},
             "src/calibration/screen_mapping.cpp: not a view"),
            ("the home state includes a view folder",
             {"home/home_run_control.h": include('"stage_view/stage_top_bar.h"'),
              "stage_view/stage_top_bar.h": "#pragma once\n"},
             "src/home/home_run_control.h: part of the home state, but reaches a view folder: "
             "stage_view/stage_top_bar.h"),
            ("the home state reaches a view folder through its own header",
             {"home/home_run_actions.cpp": include('"home/home_view_fields.h"'),
              "home/home_view_fields.h": include('"home_panel/panel_section_id.h"'),
              "home_panel/panel_section_id.h": "#pragma once\n"},
             "src/home/home_run_actions.cpp: part of the home state, but reaches a view folder: "
             "home/home_view_fields.h -> home_panel/panel_section_id.h"),
            ("the home state reaches a view folder through the view wiring",
             {"home/home_navigation.cpp": include('"home/parking_page_launcher.h"'),
              "home/parking_page_launcher.h": include('"training_centre/training_centre_page_openers.h"'),
              "training_centre/training_centre_page_openers.h": "#pragma once\n"},
             "src/home/home_navigation.cpp: part of the home state, but reaches a view folder: "
             "home/parking_page_launcher.h -> training_centre/training_centre_page_openers.h"),
        ]
        for name, files, message in cases:
            with self.subTest(name):
                code, _, err = run({**CLEAN, **files})
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                # A header that reaches widgets is a problem of its own beside the source that includes it.
                problems = {"widget reached through two headers": 2,
                            "the home state reaches a view folder through its own header": 2}.get(name, 1)
                self.assertIn(f"check_layers: {problems} problem(s)", err)

    def test_allowed_shapes_pass(self):
        cases = [
            ("a scene built on another scene", {"sport_scenes/sport_painter.h": include('"clay_range/clay_model.h"')}),
            ("a view word anywhere in the name", {"calibration/view_key_registry.h": include("<QWidget>")}),
            ("a plural view word", {"platform/file_dialogs.cpp": include("<QFileDialog>")}),
            ("gui headers in a model", {"targets/target_picture.cpp": include("<QPainter>", "<QIcon>", "<QPalette>")}),
            ("a subfolder counts as its folder", {"steel_arena/scene/steel_arena_model.cpp":
                                                  include('"steel_arena/arena_model.h"', '"training/timer.h"')}),
            ("a header made at build time", {"l10n/literal_table.cpp": include('"l10n/literal_catalogue_data.h"')}),
            ("the program's entry", {"runner/main.cpp": include("<QApplication>", '"calibration/texts.h"')}),
            ("a view of the home screen on the panel",
             {"home/home_screen_view.cpp": include('"home_panel/projection_panel_overlay.h"'),
              "home_panel/projection_panel_overlay.h": include("<QWidget>")}),
            ("the home state on the home screen's model",
             {"home/home_run_control.h": include('"home_model/stage_tap_rules.h"'),
              "home_model/stage_tap_rules.h": "#pragma once\n"}),
            ("the view wiring that opens a centre's scene page",
             {"home/parking_page_launcher.h": include('"training_centre/training_centre_page_openers.h"'),
              "training_centre/training_centre_page_openers.h": "#pragma once\n"}),
        ]
        for name, files in cases:
            with self.subTest(name):
                code, _, err = run({**CLEAN, **files})
                self.assertEqual(code, 0, err)

    def test_an_include_cycle_ends(self):
        files = {"targets/a.h": include('"targets/b.h"'), "targets/b.h": include('"targets/a.h"', "<QWidget>")}
        code, _, err = run({**CLEAN, **files})
        self.assertEqual(code, 1)
        self.assertIn("src/targets/a.h: not a view by its name, but reaches a widget header: targets/b.h -> <QWidget>",
                      err)
        self.assertIn("src/targets/b.h: not a view by its name, but reaches a widget header: <QWidget>", err)


class ToleratedIncludes(unittest.TestCase):
    def setUp(self):
        self.saved = dict(check.TOLERATED_INCLUDES)
        check.TOLERATED_INCLUDES.clear()
        check.TOLERATED_INCLUDES[("calibration/camera_calibration.h", "platform/view_key_registry.h")] = "goes soon"

    def tearDown(self):
        check.TOLERATED_INCLUDES.clear()
        check.TOLERATED_INCLUDES.update(self.saved)

    def test_a_tolerated_include_is_skipped_and_reported(self):
        files = {
            "platform/view_key_registry.h": include("<QWidget>"),
            "calibration/camera_calibration.h": include('"platform/view_key_registry.h"'),
            "calibration/camera_calibration.cpp": include('"calibration/camera_calibration.h"'),
        }
        code, out, err = run({**CLEAN, **files})
        self.assertEqual(code, 0, err)
        self.assertIn("tolerated for now: src/calibration/camera_calibration.h includes platform/view_key_registry.h: "
                      "goes soon", out)

    def test_only_that_include_is_tolerated(self):
        files = {
            "platform/view_key_registry.h": include("<QWidget>"),
            "calibration/camera_calibration.h": include('"platform/view_key_registry.h"'),
            "calibration/laser_tuning_store.cpp": include('"platform/view_key_registry.h"'),
        }
        code, _, err = run({**CLEAN, **files})
        self.assertEqual(code, 1)
        self.assertIn("src/calibration/laser_tuning_store.cpp: not a view", err)
        self.assertNotIn("camera_calibration.h: not a view", err)

    def test_a_tolerance_no_longer_needed_is_named(self):
        code, out, err = run(CLEAN)
        self.assertEqual(code, 0, err)
        self.assertIn("note: src/calibration/camera_calibration.h no longer includes platform/view_key_registry.h", out)


if __name__ == "__main__":
    unittest.main()
