"""The reader of the speech recogniser's language model, on a hand-made trie of three
words laid out as the model's file is: "<s> a" and "a b" as pairs, "<s> a b" as a triple."""
import math
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "solver"))
import sphinx_lm  # noqa: E402

LN_BASE = math.log(1.0001)


def bits(fields, size):
    """(offset, width, value) fields packed little-endian into `size` bytes."""
    value = 0
    for offset, width, field in fields:
        assert field < 1 << width
        value |= field << offset
    return value.to_bytes(size, "little")


def model_bytes():
    words = ["<s>", "a", "b"]
    counts = (3, 2, 1)
    word_bits, next_bits = 2, 1  # enough for 3 words, and for 1 triple
    pair_bits, triple_bits = word_bits + 32 + next_bits, word_bits + 16
    pair_prob, pair_backoff, triple_prob = [0.0] * 65536, [0.0] * 65536, [0.0] * 65536
    pair_prob[5], pair_prob[6], pair_backoff[7], triple_prob[9] = -1000.0, -4000.0, -200.0, -300.0
    out = b"Trie Language Model" + bytes([3]) + struct.pack("<3I", *counts) + struct.pack("<i", 0)
    out += struct.pack("<65536f", *pair_prob) + struct.pack("<65536f", *pair_backoff)
    out += struct.pack("<65536f", *triple_prob)
    # Each word: log probability, log back-off, first child (the words before it).
    for prob, backoff, child in ((-99.0, -1.0, 0), (-20000.0, -50.0, 0), (-30000.0, 0.0, 1), (0.0, 0.0, 2)):
        out += struct.pack("<ffI", prob, backoff, child)
    # Pairs by their last word: "<s> a" under a, "a b" under b (whose triple "<s> a b"
    # is the first of the highest order); then the end of the children's range.
    pairs = [(0, 5, 7, 0), (1, 6, 0, 0)]
    fields = []
    for i, (word, prob, backoff, child) in enumerate(pairs):
        at = i * pair_bits
        fields += [(at, word_bits, word), (at + word_bits, 16, backoff), (at + word_bits + 16, 16, prob),
                   (at + word_bits + 32, next_bits, child)]
    fields.append((len(pairs) * pair_bits + word_bits + 32, next_bits, 1))
    out += bits(fields, ((1 + counts[1]) * pair_bits + 7) // 8 + 8)
    out += bits([(0, word_bits, 0), (word_bits, 16, 9)], ((1 + counts[2]) * triple_bits + 7) // 8 + 8)
    names = b"".join(w.encode() + b"\0" for w in words)
    return out + struct.pack("<i", len(names)) + names


class SphinxModelTest(unittest.TestCase):
    def setUp(self):
        handle, self.path = tempfile.mkstemp()
        with os.fdopen(handle, "wb") as f:
            f.write(model_bytes())

    def tearDown(self):
        os.unlink(self.path)

    def test_words_and_their_probabilities(self):
        model = sphinx_lm.SphinxModel(self.path)
        self.assertEqual(model.words, ["<s>", "a", "b"])
        self.assertAlmostEqual(model.word_log_probabilities()["a"], -20000.0 * LN_BASE, places=6)
        self.assertAlmostEqual(model.word_log_backoffs()["a"], -50.0 * LN_BASE, places=6)

    def test_pairs_run_from_the_word_before(self):
        model = sphinx_lm.SphinxModel(self.path)
        pairs = {(a, b): p for a, b, p in model.pairs()}
        self.assertEqual(set(pairs), {("<s>", "a"), ("a", "b")})
        self.assertAlmostEqual(pairs[("<s>", "a")], -1000.0 * LN_BASE, places=6)
        self.assertAlmostEqual(pairs[("a", "b")], -4000.0 * LN_BASE, places=6)

    def test_triples_carry_their_pair(self):
        model = sphinx_lm.SphinxModel(self.path)
        triples = list(model.triples())
        self.assertEqual(len(triples), 1)
        first, second, third, p3, p2 = triples[0]
        self.assertEqual((first, second, third), ("<s>", "a", "b"))
        self.assertAlmostEqual(p3, -300.0 * LN_BASE, places=6)
        self.assertAlmostEqual(p2, -4000.0 * LN_BASE, places=6)

    def test_refuses_other_files(self):
        with open(self.path, "wb") as f:
            f.write(b"ARPA\n")
        with self.assertRaises(ValueError):
            sphinx_lm.SphinxModel(self.path)


if __name__ == "__main__":
    unittest.main()
