"""Reads the shell scope schema with a JSON Schema draft-07 validator.

Usage: validate_shell_scope_schema.py <schema dump program>
"""

import json
import subprocess
import sys
import unittest

import jsonschema

DUMP_PROGRAM = None

ACCEPTED = [
    {"name": "ls", "cmd": "ls"},
    {"name": "ls", "cmd": "$HOME/bin/ls", "args": True},
    {"name": "ls", "cmd": "ls", "args": False},
    {"name": "ls", "cmd": "ls", "args": []},
    {"name": "git", "cmd": "git", "args": ["log", {"validator": "\\w+"}, {"validator": ".*", "raw": True}]},
    {"name": "helper", "sidecar": True},
    {"name": "helper", "sidecar": False, "args": ["--flag", {"validator": "[0-9]+", "raw": False}]},
]

REJECTED = [
    ("both cmd and sidecar", {"name": "x", "cmd": "x", "sidecar": True}),
    ("name alone", {"name": "x"}),
    ("cmd without name", {"cmd": "x"}),
    ("sidecar without name", {"sidecar": True}),
    ("variable argument without validator", {"name": "x", "cmd": "x", "args": [{"raw": True}]}),
    ("variable argument with an unknown member", {"name": "x", "cmd": "x", "args": [{"validator": "a", "b": 1}]}),
    ("non-text validator", {"name": "x", "cmd": "x", "args": [{"validator": 5}]}),
    ("non-boolean raw", {"name": "x", "cmd": "x", "args": [{"validator": "a", "raw": "yes"}]}),
    ("args as a text", {"name": "x", "cmd": "x", "args": "all"}),
    ("number in the argument list", {"name": "x", "cmd": "x", "args": [1]}),
    ("unknown member", {"name": "x", "cmd": "x", "env": {}}),
    ("non-text name", {"name": 1, "cmd": "x"}),
    ("non-text cmd", {"name": "x", "cmd": True}),
    ("non-boolean sidecar", {"name": "x", "sidecar": "yes"}),
    ("not an object", ["x"]),
]


class ShellScopeSchema(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        dump = subprocess.run([DUMP_PROGRAM], check=True, capture_output=True, text=True)
        cls.schema = json.loads(dump.stdout)
        cls.validator = jsonschema.Draft7Validator(cls.schema)

    def test_is_a_valid_draft_07_schema(self):
        self.assertEqual(self.schema["$schema"], "http://json-schema.org/draft-07/schema#")
        jsonschema.Draft7Validator.check_schema(self.schema)

    def test_accepts_the_entry_shapes(self):
        for entry in ACCEPTED:
            with self.subTest(entry=entry):
                self.assertEqual([e.message for e in self.validator.iter_errors(entry)], [])

    def test_rejects_malformed_entries(self):
        for reason, entry in REJECTED:
            with self.subTest(reason=reason):
                self.assertFalse(self.validator.is_valid(entry))

    def test_raw_defaults_to_false(self):
        variable = self.schema["definitions"]["ShellCommandArg"]["anyOf"][1]
        self.assertIs(variable["properties"]["raw"]["default"], False)


if __name__ == "__main__":
    DUMP_PROGRAM = sys.argv.pop(1)
    unittest.main()
