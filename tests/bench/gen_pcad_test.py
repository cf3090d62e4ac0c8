#!/usr/bin/env python3
"""Checks bench/gen_pcad: the same seed gives the same bytes, the size options are
honoured, and velmora-cli converts every kind it makes without an error or a
warning, with every placed pattern and component found.

usage: gen_pcad_test.py GEN_PCAD VELMORA_CLI
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

GEN, CLI = sys.argv[1], sys.argv[2]


def generate(folder, name, *args):
    path = os.path.join(folder, name)
    subprocess.run([sys.executable, GEN] + [str(a) for a in args] + ["-o", path], check=True)
    with open(path, "rb") as f:
        return path, f.read()


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_same_seed_same_bytes_other_seed_other_bytes(self):
        for kind, size in [("board", ["--pads", 200]), ("schematic", ["--wires", 200]),
                           ("footprint-lib", ["--components", 20]),
                           ("symbol-lib", ["--components", 20])]:
            with self.subTest(kind=kind):
                _, a = generate(self.dir, "a", kind, *size, "--seed", 5)
                _, b = generate(self.dir, "b", kind, *size, "--seed", 5)
                _, c = generate(self.dir, "c", kind, *size, "--seed", 6)
                self.assertEqual(a, b)
                self.assertNotEqual(a, c)

    def test_size_options(self):
        _, board = generate(self.dir, "b.pcb", "board", "--mb", 1.5)
        self.assertLess(abs(len(board) - 1.5e6), 0.1 * 1.5e6)
        _, sheet = generate(self.dir, "s.sch", "schematic", "--wires", 500, "--no-junctions")
        first_sheet = sheet.split(b'(sheet "Sheet2"')[0]
        self.assertGreaterEqual(first_sheet.count(b"(wire "), 500)
        self.assertLess(first_sheet.count(b"(wire "), 520)
        self.assertNotIn(b"(junction", sheet)
        _, joined = generate(self.dir, "j.sch", "schematic", "--wires", 500)
        self.assertIn(b"(junction", joined)
        _, lib = generate(self.dir, "l.lia", "symbol-lib", "--components", 30)
        self.assertEqual(lib.count(b"(compDef "), 30)

    def test_solid_pour_island_has_the_vertices_asked_for(self):
        _, board = generate(self.dir, "p.pcb", "board", "--pads", 100, "--solid-island-vertices", 777)
        outlines = re.findall(rb"\(islandOutline \n(.*?)\n\s*\)\n", board, re.S)
        counts = [o.count(b"(pt ") for o in outlines]
        self.assertIn(777, counts)

    def test_cli_converts_every_kind_without_warnings(self):
        cases = [
            ("board", "tiny.pcb", ["board", "--pads", 150, "--solid-island-vertices", 200],
             [], "TINY.BRD"),
            ("board", "fp.lia", ["footprint-lib", "--components", 12], [], "FP.MOD"),
            ("schematic", "tiny.sch", ["schematic", "--wires", 150, "--no-junctions", "--crlf"],
             ["--junctions=yes"], "TINY.KiCad.SCH"),
            ("schematic", "sym.lia", ["symbol-lib", "--components", 12], [], "SYM.LIB"),
        ]
        for side, name, gen_args, cli_args, output in cases:
            with self.subTest(file=name):
                path, text = generate(self.dir, name, *gen_args)
                # The legacy files alone: the native ones warn about what they approximate.
                r = subprocess.run([CLI, side, "-q", "--format=legacy"] + cli_args + [path],
                                   capture_output=True,
                                   text=True, errors="replace")
                self.assertEqual(r.returncode, 0, r.stderr)
                # The legacy board has no copper arcs and the legacy schematic one
                # sheet and no ports, and neither library takes the DeMorgan views
                # the generator attaches: each says what it leaves out.
                warnings = [line for line in r.stderr.splitlines()
                            if "warning" in line and "copper arc" not in line
                            and "the first of the file's" not in line
                            and "leaves out the first sheet's" not in line
                            and "views other than Normal" not in line]
                self.assertEqual(warnings, [])
                with open(os.path.join(self.dir, output), "rb") as f:
                    converted = f.read()
                # Every placed pattern and library component must have become a module
                # or component: a name the generator got wrong would drop it silently.
                if output.endswith(".BRD"):
                    self.assertEqual(converted.count(b"$MODULE "), text.count(b"(pattern (patternRef"))
                    # Netlist nodes must name real pins, so most pads end up on a net.
                    on_net = len(re.findall(rb'\nNe \d+ "[^"]+"', converted))
                    self.assertGreater(on_net, converted.count(b"$PAD") // 2)
                elif output.endswith(".MOD"):
                    self.assertEqual(converted.count(b"$MODULE "), text.count(b"(compDef "))
                elif output.endswith(".SCH"):
                    self.assertEqual(converted.count(b"$Comp"), text.count(b"(symbol (symbolRef"))
                else:
                    self.assertEqual(converted.count(b"\r\nDEF "), text.count(b"(compDef "))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
