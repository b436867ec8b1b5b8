"""The language table's header, as tools/solver/make_language.py writes and checks it: what
the table was made from (the generator, the Debian packages' versions) and its checksum,
on small hand-made bodies and package lists; and --verify on a table file."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "solver")
sys.path.insert(0, TOOLS)
import make_language  # noqa: E402

GENERATOR = "ab" * 32
BODY = bytes(range(40))
BODY_SHA256 = "5faa4eec3611556812c2d74b437c8c49add3f910f10063d801441f7d75cd5e3b"
VERSIONS = {name: "1.0-%d" % i for i, name in enumerate(make_language.PACKAGES)}


class Header(unittest.TestCase):
    def test_records_the_packages_and_the_checksum_before_an_aligned_body(self):
        data = make_language.table(BODY, VERSIONS, GENERATOR)
        self.assertEqual(data[:4], b"WLNG")
        version, body_offset = struct.unpack_from("<II", data, 4)
        self.assertEqual(version, 8)
        self.assertEqual(body_offset % 8, 0)
        self.assertEqual(data[body_offset:], BODY)
        text = data[12:body_offset].rstrip(b"\0").decode("ascii")
        self.assertTrue(text.startswith("generator sha256 " + GENERATOR + "\n"))
        self.assertIn("package pocketsphinx-en-us %s\n" % VERSIONS["pocketsphinx-en-us"], text)
        # sha256 of bytes 0..39, worked out with sha256sum.
        self.assertTrue(text.endswith("checksum sha256 %s\n" % BODY_SHA256), text)
        self.assertEqual(text.count("\n"), 2 + len(make_language.PACKAGES))
        self.assertEqual(make_language.read_header(data), (GENERATOR, VERSIONS, BODY_SHA256, BODY))

    def test_refuses_what_is_no_table_of_this_version(self):
        good = make_language.table(BODY, VERSIONS, GENERATOR)
        body_offset = struct.unpack_from("<I", good, 8)[0]
        cases = {
            "another magic": b"WLNX" + good[4:],
            "version 4": good[:4] + struct.pack("<I", 4) + good[8:],
            "version 5": good[:4] + struct.pack("<I", 5) + good[8:],
            "version 7": good[:4] + struct.pack("<I", 7) + good[8:],
            "an offset out of line": good[:8] + struct.pack("<I", body_offset + 4) + good[12:],
            "an offset past the end": good[:8] + struct.pack("<I", len(good) + 8) + good[12:],
            "no checksum line": good.replace(b"checksum sha256", b"checksum md5555"),
            "cut short": good[:10],
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.assertIsNone(make_language.read_header(data))


class PairEntries(unittest.TestCase):
    def test_code_a_bonus_below_the_second_id_in_the_width_given(self):
        # (bonus + 12) * 2^code_bits / 32, code_bits = 32 - id bits; cut to -12 and 20 nats.
        cases = [(18, 1.5, 5 << 14 | 6912), (19, 1.5, 5 << 13 | 3456), (20, 1.5, 5 << 12 | 1728),
                 (18, -30.0, 5 << 14), (19, 25.0, 5 << 13 | 8191), (19, -11.998, 5 << 13 | 1)]
        for bits, bonus, entry in cases:
            with self.subTest(bits=bits, bonus=bonus):
                self.assertEqual(make_language.pair_entry(5, bonus, bits), entry)

    def test_spanish_and_portuguese_take_wider_ids_and_english_keeps_its_own(self):
        self.assertEqual(make_language.PAIR_ID_BITS, 18)
        widths = {code: language.pair_id_bits for code, language in make_language.FOREIGN.items()}
        self.assertEqual(widths, {"de": 18, "es": 19, "it": 18, "pt": 19})


class Staleness(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "english.wlng")
        with open(self.path, "wb") as f:
            f.write(make_language.table(BODY, VERSIONS, GENERATOR))

    def tearDown(self):
        self.folder.cleanup()

    def reasons(self, versions=VERSIONS, generator=GENERATOR):
        return make_language.stale_reasons(self.path, versions, generator)

    def test_a_table_made_from_what_is_installed_is_current(self):
        self.assertEqual(self.reasons(), [])

    def test_names_each_package_whose_version_changed(self):
        versions = dict(VERSIONS, **{"dict-gcide": "2.0", "wamerican": "9"})
        reasons = self.reasons(versions)
        self.assertEqual(sorted(reasons), ["it was made from dict-gcide 1.0-11, and dict-gcide 2.0 is installed",
                                           "it was made from wamerican 1.0-1, and wamerican 9 is installed"])

    def test_a_package_no_longer_installed_or_another_generator(self):
        versions = dict(VERSIONS)
        del versions["fortunes"]
        self.assertEqual(self.reasons(versions), ["fortunes is not installed"])
        self.assertEqual(self.reasons(generator="cd" * 32), ["another version of the generator made it"])

    def test_a_changed_byte_fails_the_checksum(self):
        with open(self.path, "r+b") as f:
            f.seek(-1, os.SEEK_END)
            f.write(b"\xff")
        self.assertEqual(self.reasons(), ["its checksum does not match its contents"])

    def test_a_missing_file_or_an_old_table(self):
        with open(self.path, "wb") as f:
            f.write(b"WLNG" + struct.pack("<IIIII", 4, 0, 0, 0, 0))
        self.assertEqual(self.reasons(), ["it is no language table of version 8"])
        os.remove(self.path)
        self.assertEqual(self.reasons(), ["it is missing"])

    def test_verify_says_to_rebuild_a_table_of_other_versions(self):
        # Versions no package has: whatever dpkg reports, the table is out of date.
        result = subprocess.run([sys.executable, os.path.join(TOOLS, "make_language.py"), "--verify",
                                 "--output", self.path], capture_output=True, text=True)
        if result.returncode == 77:
            self.skipTest("no dpkg-query")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(self.path + " is out of date: ", result.stderr)
        self.assertIn("rebuild it", result.stderr)
        self.assertIn("another version of the generator made it", result.stderr)


if __name__ == "__main__":
    unittest.main()
