"""Reads the word statistics of a CMU Sphinx language model in its binary trie form (the
en-us.lm.bin of Debian's pocketsphinx-en-us): a large trigram model of modern American
English, of which the solver's table takes the words' probabilities and the word pairs.

The file (little-endian): "Trie Language Model", u8 order, u32 counts[order]; i32 0 and
the quantisation tables (per middle order 65,536 f32 probabilities then 65,536 f32
back-offs, then 65,536 f32 probabilities of the highest order); per word
(f32 log probability, f32 log back-off, u32 first child) and one entry more; then the
bit-packed middle orders and the highest order, each entry (word id, for a middle order
16 bits back-off code and 16 bits probability code and the first child, for the highest
16 bits probability code), each level padded to a byte and 8 bytes more; i32 size and the
words, each ended by a NUL. Logarithms are to the base 1.0001. The trie runs from the last
word of an n-gram back: the children of a word are the words that precede it.
"""
import math
import struct

HEADER = b"Trie Language Model"
LN_BASE = math.log(1.0001)


class SphinxModel:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(HEADER):
            raise ValueError(f"{path}: not a trie language model")
        at = len(HEADER)
        order = data[at]
        at += 1
        if order not in (2, 3):
            raise ValueError(f"{path}: a model of order {order} has no word pairs")
        counts = struct.unpack_from("<%dI" % order, data, at)
        at += 4 * order + 4
        tables = 65536 * 4
        self._pair_prob = struct.unpack_from("<65536f", data, at)
        self._pair_backoff = struct.unpack_from("<65536f", data, at + tables)
        self._triple_prob = struct.unpack_from("<65536f", data, at + 2 * tables) if order == 3 else None
        at += (2 * (order - 2) + 1) * tables
        self._unigrams = [struct.unpack_from("<ffI", data, at + 12 * i) for i in range(counts[0] + 1)]
        at += 12 * (counts[0] + 1)
        self._word_bits = counts[0].bit_length()
        self._order = order
        self._next_bits = counts[2].bit_length() if order > 2 else 0
        self._pair_bits = self._word_bits + (32 + self._next_bits if order > 2 else 16)
        self._pairs_at = at
        at += ((1 + counts[1]) * self._pair_bits + 7) // 8 + 8
        self._triple_bits = self._word_bits + 16
        self._triples_at = at
        if order == 3:
            at += ((1 + counts[2]) * self._triple_bits + 7) // 8 + 8
        size, = struct.unpack_from("<i", data, at)
        names = data[at + 4:at + 4 + size].split(b"\0")
        if len(names) < counts[0]:
            raise ValueError(f"{path}: word list cut short")
        self.words = [w.decode("utf-8", errors="replace") for w in names[:counts[0]]]
        self._data = data

    def _read(self, bit, width):
        """The `width`-bit field at bit `bit` of the file (little-endian bit order)."""
        start = bit >> 3
        value = int.from_bytes(self._data[start:start + 8], "little")
        return (value >> (bit & 7)) & ((1 << width) - 1)

    def _pair_entries(self):
        """Yields (index of the second word, entry number, index of the first word, natural
        log of p(second | first)) for every pair entry, in the file's order."""
        for i in range(len(self.words)):
            for j in range(self._unigrams[i][2], self._unigrams[i + 1][2]):
                at = self._pairs_at * 8 + j * self._pair_bits
                prob = self._pair_prob[self._read(at + self._word_bits + 16, 16)]
                yield i, j, self._read(at, self._word_bits), prob * LN_BASE

    def word_log_probabilities(self):
        """{word: natural log of its probability}."""
        return {w: self._unigrams[i][0] * LN_BASE for i, w in enumerate(self.words)}

    def word_log_backoffs(self):
        """{word: natural log of the back-off weight of the word as a context}."""
        return {w: self._unigrams[i][1] * LN_BASE for i, w in enumerate(self.words)}

    def pairs(self):
        """Yields (first, second, natural log of p(second | first)) for every word pair the
        model holds."""
        for second, _, first, prob in self._pair_entries():
            yield self.words[first], self.words[second], prob

    def triples(self):
        """Yields (first, second, third, natural log of p(third | first, second), natural log
        of p(third | second)) for every word triple the model holds."""
        if self._order < 3:
            return
        next_at = self._pairs_at * 8 + self._word_bits + 32  # an entry's first child
        for third, j, second, pair in self._pair_entries():
            begin = self._read(next_at + j * self._pair_bits, self._next_bits)
            end = self._read(next_at + (j + 1) * self._pair_bits, self._next_bits)
            for k in range(begin, end):
                at = self._triples_at * 8 + k * self._triple_bits
                first = self._read(at, self._word_bits)
                prob = self._triple_prob[self._read(at + self._word_bits, 16)] * LN_BASE
                yield self.words[first], self.words[second], self.words[third], prob, pair
