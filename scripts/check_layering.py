#!/usr/bin/env python3
"""Checks the code under src/ against the layer table in src/CMakeLists.txt.

Every #include of a project header, every library's sources and every library's links
must stay inside the including layer or reach a layer it uses (directly, or through the
layers those use in turn). Tests, benches, fuzzers and tools are not checked: they may
reach down anywhere.

Usage: check_layering.py [SOURCE_ROOT]   (default: the src/ folder beside scripts/)
Prints one line per fault and exits 1 when there is any.
"""

from __future__ import annotations

import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

TABLE_FILE = "CMakeLists.txt"
# "#   <folder>/   [<used folder>/ ...]   {<package> ...}   description"
TABLE_LINE = re.compile(r"^#\s+(\S+/)\s+\[([^\]]*)\](?:\s+\{([^}]*)\})?")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">]', re.MULTILINE)
CMAKE_COMMAND = re.compile(r"\b(add_library|target_sources|target_link_libraries)\s*\(([^)]*)\)", re.DOTALL)
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hh", ".hpp")
CMAKE_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "OBJECT", "MODULE", "ALIAS", "IMPORTED",
                  "GLOBAL", "EXCLUDE_FROM_ALL"}
ROOT = "./"


@dataclass
class Layer:
    folder: str  # relative to the source root, with a trailing slash; ROOT for the root's own files
    uses: list[str]
    packages: list[str]
    reach: set[str] = field(default_factory=set)  # itself and every layer it may use


class LayerTable:
    def __init__(self, layers: list[Layer]):
        self.layers = {layer.folder: layer for layer in layers}

    @staticmethod
    def read(table_file: Path) -> tuple["LayerTable", list[str]]:
        layers: list[Layer] = []
        faults: list[str] = []
        for line in table_file.read_text(encoding="utf-8").splitlines():
            match = TABLE_LINE.match(line)
            if match:
                layers.append(Layer(match[1], match[2].split(), (match[3] or "").split()))
        table = LayerTable(layers)
        if not layers:
            faults.append(f"{table_file}: no layer table")
        for layer in layers:
            for used in layer.uses:
                if used not in table.layers:
                    faults.append(f"{table_file}: {layer.folder} uses {used}, which is no layer of the table")
        faults += table._resolve_reach(table_file)
        return table, faults

    def _resolve_reach(self, table_file: Path) -> list[str]:
        faults: list[str] = []
        resolving: set[str] = set()

        def reach(folder: str) -> set[str]:
            layer = self.layers[folder]
            if layer.reach:
                return layer.reach
            if folder in resolving:
                faults.append(f"{table_file}: the layers that {folder} uses lead back to it")
                return {folder}
            resolving.add(folder)
            found = {folder}
            for used in layer.uses:
                if used in self.layers:
                    found |= reach(used)
            resolving.discard(folder)
            layer.reach = found
            return found

        for folder in self.layers:
            reach(folder)
        return faults

    def layer_of(self, relative: str) -> str | None:
        """The deepest listed folder holding the file (a path relative to the source root)."""
        if "/" not in relative:
            return ROOT if ROOT in self.layers else None
        best = None
        for folder in self.layers:
            if folder != ROOT and relative.startswith(folder) and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def may_use(self, user: str, used: str) -> bool:
        return used in self.layers[user].reach

    def package_owner(self, package: str) -> str | None:
        for layer in self.layers.values():
            if package in layer.packages:
                return layer.folder
        return None

    def uses_text(self, folder: str) -> str:
        uses = self.layers[folder].uses
        return f"{folder} uses {' '.join(uses)} and what those use" if uses else f"{folder} uses no other layer"


def relative_to(path: Path, root: Path) -> str:
    return path.relative_to(root).as_posix()


def check_includes(root: Path, table: LayerTable, faults: list[str]) -> int:
    checked = 0
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        checked += 1
        relative = relative_to(path, root)
        layer = table.layer_of(relative)
        if layer is None:
            faults.append(f"{root.name}/{relative}: the file lies in no layer of the table")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            included = match[1]
            beside = (path.parent / included).resolve()
            if beside.is_file() and beside.is_relative_to(root.resolve()):
                included = relative_to(beside, root.resolve())
            elif "/" not in included:
                continue  # a system or library header
            target = table.layer_of(included)
            if target is None or target == ROOT:
                continue  # a header of no layer: a library's or a generated one
            if not table.may_use(layer, target):
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{root.name}/{relative}:{line}: includes \"{match[1]}\" of layer {target}, "
                              f"which {layer} may not use ({table.uses_text(layer)})")
    return checked


def strip_cmake_comments(text: str) -> str:
    return re.sub(r"#[^\n]*", "", text)


def check_cmake(root: Path, table: LayerTable, faults: list[str]) -> int:
    # First pass: which library is defined in which layer.
    library_layer: dict[str, str] = {}
    commands: list[tuple[str, str, str, list[str]]] = []  # file, layer, command, arguments
    for cmake_file in sorted(root.rglob(TABLE_FILE)):
        relative = relative_to(cmake_file, root)
        layer = table.layer_of(relative)
        if layer is None:
            faults.append(f"{root.name}/{relative}: the file lies in no layer of the table")
            continue
        for match in CMAKE_COMMAND.finditer(strip_cmake_comments(cmake_file.read_text(encoding="utf-8"))):
            arguments = match[2].split()
            if not arguments:
                continue
            commands.append((relative, layer, match[1], arguments))
            if match[1] == "add_library" and "${" not in arguments[0]:
                library_layer[arguments[0]] = layer

    for relative, layer, command, arguments in commands:
        name, rest = arguments[0], arguments[1:]
        # A library named by a variable is one of the file's own layer (made by a function there).
        owner = library_layer.get(name, layer) if "${" not in name else layer
        where = f"{root.name}/{relative}"
        if owner != layer:
            faults.append(f"{where}: a file of layer {layer} configures {name} of layer {owner}")
        if command in ("add_library", "target_sources"):
            folder = (root / relative).parent
            for item in rest:
                source = item.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "")
                if not source.endswith(SOURCE_SUFFIXES) or "$" in source:
                    continue
                path = (folder / source).resolve()
                source_layer = table.layer_of(relative_to(path, root.resolve())) if path.is_relative_to(
                    root.resolve()) else None
                if source_layer != owner:
                    of = f"layer {source_layer}" if source_layer else "no layer"
                    faults.append(f"{where}: {name} of layer {owner} compiles {item} of {of}")
        if command == "target_link_libraries":
            for item in rest:
                if item in CMAKE_KEYWORDS or "$" in item:
                    continue
                if item in library_layer:
                    used = library_layer[item]
                    if not table.may_use(owner, used):
                        faults.append(f"{where}: {name} of layer {owner} links {item} of layer {used}, "
                                      f"which {owner} may not use ({table.uses_text(owner)})")
                elif (package_layer := table.package_owner(item)) and not table.may_use(owner, package_layer):
                    faults.append(f"{where}: {name} of layer {owner} links {item}, which only {package_layer} "
                                  f"and the layers using it may link")
    return len(library_layer)


def check(root: Path) -> tuple[list[str], int, int]:
    table, faults = LayerTable.read(root / TABLE_FILE)
    if faults:
        return faults, 0, 0
    files = check_includes(root, table, faults)
    libraries = check_cmake(root, table, faults)
    return faults, files, libraries


def main(argv: list[str]) -> int:
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    faults, files, libraries = check(root)
    for fault in faults:
        print(fault)
    print(f"layering: {files} files and {libraries} libraries checked against {root.name}/{TABLE_FILE}, "
          f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
