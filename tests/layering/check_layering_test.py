"""The layering check on a small tree: it passes the tree as written and names each kind of
fault planted in it."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import check_layering  # noqa: E402

TABLE = """\
#   base/        []
#   platform/    [base/]
#   support/     [platform/]
#   ui/          [support/] {PkgConfig::GTK}
#   plugins/     [support/]
#   ./           [plugins/ ui/]
add_subdirectory(support)
"""

TREE = {
    "CMakeLists.txt": TABLE,
    "base/result.hpp": "#pragma once\n",
    "platform/process.hpp": '#include "base/result.hpp"\n#include <string>\n',
    "platform/CMakeLists.txt": "add_library(fx_platform STATIC process.cpp)\n",
    "platform/process.cpp": '#include "platform/process.hpp"\n',
    "support/fatal.hpp": "#pragma once\n",
    "support/fatal.cpp": '#include "support/fatal.hpp"\n#include "platform/process.hpp"\n',
    "support/CMakeLists.txt": "add_library(fx_support STATIC fatal.cpp)\n"
                              "target_link_libraries(fx_support PRIVATE fx_platform)\n",
    "ui/window.hpp": '#include "support/fatal.hpp"\n',
    "ui/CMakeLists.txt": "add_library(fx_ui INTERFACE)\ntarget_link_libraries(fx_ui INTERFACE fx_support PkgConfig::GTK)\n",
    # A sub-folder belongs to its layer, and a layer reaches what its layers use.
    "plugins/dialog/dialog.cpp": '#include "support/fatal.hpp"\n#include "platform/process.hpp"\n'
                                 '#include "generated/table.hpp"\n#include <gtk/gtk.h>\n',
    "plugins/CMakeLists.txt": "add_library(fx_plugins STATIC dialog/dialog.cpp)  # not fx_ui\n"
                              "target_link_libraries(fx_plugins PUBLIC fx_support)\n",
    "main.cpp": '#include "plugins/dialog/dialog.cpp"\n#include "ui/window.hpp"\n',
}


def check(changes: dict[str, str]) -> list[str]:
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder) / "src"
        for relative, text in {**TREE, **changes}.items():
            (root / relative).parent.mkdir(parents=True, exist_ok=True)
            (root / relative).write_text(text, encoding="utf-8")
        return check_layering.check(root)[0]


class LayeringCheck(unittest.TestCase):
    def test_the_tree_as_written_passes(self):
        self.assertEqual(check({}), [])

    def test_each_planted_fault_is_named(self):
        cases = [
            # An include upwards, and one into a layer beside it that it does not use.
            ("platform/process.cpp", '#include "support/fatal.hpp"\n',
             'src/platform/process.cpp:1: includes "support/fatal.hpp" of layer support/, which platform/ may not use'
             " (platform/ uses base/ and what those use)"),
            ("plugins/dialog/dialog.cpp", '\n#include "ui/window.hpp"\n',
             'src/plugins/dialog/dialog.cpp:2: includes "ui/window.hpp" of layer ui/, which plugins/ may not use'),
            # A relative include is judged by the file it names.
            ("plugins/dialog/dialog.cpp", '#include "../../ui/window.hpp"\n', "of layer ui/, which plugins/ may not use"),
            # A link to a library, or a package, of a layer it does not use.
            ("plugins/CMakeLists.txt", "add_library(fx_plugins STATIC dialog/dialog.cpp)\n"
                                       "target_link_libraries(fx_plugins PUBLIC fx_ui)\n",
             "src/plugins/CMakeLists.txt: fx_plugins of layer plugins/ links fx_ui of layer ui/, which plugins/ may not use"),
            ("plugins/CMakeLists.txt", "add_library(fx_plugins STATIC dialog/dialog.cpp)\n"
                                       "target_link_libraries(fx_plugins PRIVATE PkgConfig::GTK)\n",
             "fx_plugins of layer plugins/ links PkgConfig::GTK, which only ui/ and the layers using it may link"),
            # One library holding two layers.
            ("ui/CMakeLists.txt", "target_sources(fx_support PRIVATE extra.cpp)\n",
             "src/ui/CMakeLists.txt: a file of layer ui/ configures fx_support of layer support/"),
            ("support/CMakeLists.txt", "add_library(fx_support STATIC fatal.cpp ../ui/window.cpp)\n",
             "fx_support of layer support/ compiles ../ui/window.cpp of layer ui/"),
            # A folder the table does not know, and a table that loops.
            ("tools/helper.cpp", "", "src/tools/helper.cpp: the file lies in no layer of the table"),
            ("CMakeLists.txt", TABLE.replace("#   base/        []", "#   base/        [support/]"),
             "the layers that base/ uses lead back to it"),
            ("CMakeLists.txt", TABLE.replace("[support/] {", "[widgets/] {"), "ui/ uses widgets/, which is no layer"),
        ]
        for path, text, fault in cases:
            with self.subTest(path=path, fault=fault):
                faults = check({path: text})
                self.assertTrue(any(fault in found for found in faults), faults)


if __name__ == "__main__":
    unittest.main()
