#!/usr/bin/env python3
"""Builds the solver's English language table from Debian's word lists and text corpora.

    tools/solver/make_language.py                 writes build/language/english.wlng
    tools/solver/make_language.py --if-stale      the same, only when the file's header says it
                                                  was made by another generator or from other
                                                  package versions than the installed ones, or
                                                  its checksum fails (what the build runs)
    tools/solver/make_language.py --verify        exits 1 (77 without dpkg-query) when the
                                                  header says so, without making a table
    tools/solver/make_language.py --check         makes the table and exits 1 when the file's
                                                  bytes differ
    tools/solver/make_language.py --quotations N  prints N held-out quotations, one a line
                                                  (the solver benchmark's puzzles)
--output FILE names another table file for any of them. The table is made only from the
Debian packages below (PACKAGES): the same generator and versions give the same bytes.

Sources (Debian packages): wamerican-small, wamerican, wamerican-large, wamerican-huge
(the words and their frequency classes), fortunes (quotations), fortune-anarchism and
fortunes-bofh-excuses (more of them), bible-kjv (its `bible` program prints the King James
text), wordnet-base (glosses and examples), dict-gcide, dict-jargon and dict-foldoc
(dictionary texts), pocketsphinx-en-us (a word-triple model of modern American English,
read by sphinx_lm.py, for more words and for the word pairs and triples; and its
pronouncing dictionary, for names). A quarter of the fortunes package's fortunes, chosen by a checksum of
their text, are held out of the statistics: the solver's benchmark draws its quotations
from them, and a text of the other sources that reads as one of them is left out too.

The file is little-endian, 4-byte aligned; see src/solver/language.cpp for the reader:
    "WLNG" u32 version, u32 body_offset  the header: body_offset, a multiple of 8, is where the
                                         body starts; up to it, the header's text and NULs:
    text                                 lines "generator sha256 HEX" (of this script and
                                         sphinx_lm.py), "package NAME VERSION" for each of
                                         PACKAGES as dpkg-query gave them, "checksum sha256 HEX"
                                         (of the body)
    the body:
    u32 word_count, u32 pool_bytes, u32 pair_count, u32 triple_count, u32 pair_id_bits (18 to 20)
    u32 word_offsets[word_count + 1]     into the pool, words sorted by bytes
    f32 word_logp[word_count]            natural log of the word's probability
    f32 name_logp[word_count]            the same among the names of attributions ("-- Mark Twain")
    u32 by_pattern[word_count]           word ids sorted by pattern, most likely first
    u32 pair_start[word_count + 1]       where the pairs of each first word begin in pair_entries
    u32 pair_entries[pair_count]         second id << c | (bonus + 12) * 2^c / 32, c = 32 - pair_id_bits
                                         (English: 18, c = 14, 1/512 of a nat), sorted within a first
                                         word; bonus: log of the pair model's gain over the unigram
    f32 pair_miss[word_count]            the same for a pair with this first word that neither the
                                         texts nor the model hold
    u32 triple_hashes[triple_count]      sorted; triple_hash() of the three ids
    u16 triple_gain[triple_count]        log of p(third | first, second) / p(third | second) * 1024
    f32 start_bonus[word_count]          log of how much likelier the word is first in a part of
                                         the text (between marks other than blanks, ' and -)
    f32 end_bonus[word_count]            the same for last in a part
    f32 initial_logp[26]                 natural log of each letter's probability as an initial of a
                                         name in an attribution ("-- J. M. Barrie")
    f32 abbreviation_logp[26]            the same for a lone letter before a full stop in a text
                                         ("n.", "A.M."; "a." ending a sentence counts too)
    u16 quadgrams[27^4]                  -log p(letter | three before) * 256 within a word, letters a-z,
                                         26 = gap (three before the word, one after)
    pool                                 the words' bytes
    u8 word_flags[word_count]            bit 0: a word a person would accept in a candidate list
                                         (an entry of the word lists, not an acronym, an
                                         abbreviation without a vowel or a rare list's name)
    u32 accent_bytes
    u32 accent_offsets[word_count + 1]   into the accents' pool: the word spelt with its accents
                                         (UTF-8), empty when it has none or the lists give more
                                         than one spelling
    accent pool
    f32 letter_logp[26]                  natural log of each letter's share of the texts' letters
    u32 quotation_count, u32 quotation_bytes
    quotations                           each ending in a NUL: held-out quotations (ASCII, letters
                                         folded) for new puzzles; none in the English table
    u32 pattern_count, u32 pattern_bytes, f32 unseen_pattern_logp
    u32 pattern_offsets[pattern_count + 1]  into the patterns' pool, sorted by bytes
    f32 pattern_logp[pattern_count]      natural log of the pattern's share of the texts' words
                                         (0.9 of it) and of the lists' words (0.1); for the
                                         pattern of two words side by side ("AB CB", fewer
                                         than 12 characters), of p(that pattern | the first
                                         word's pattern); for a pattern and a blank ("AB "),
                                         of the share a pair the table lacks keeps of the
                                         second word's own
    pattern pool

The other languages (--language de, es, it, pt: german.wlng, ...) are made the same way from
their own word lists and fortunes (FOREIGN below), without a word-triple model: their pairs
come from their texts alone, and they hold no triples. Spanish also reads the Reina-Valera
Bible of 1909 (sword-text-sparv, printed by diatheke), Portuguese the prose of the Debian
Reference's Brazilian edition (debian-reference-pt-br), each at a fifth of a fortune's
weight (the manuals of the other three made them worse), and Portuguese the fortunes of a
second package (fortunes-mario) as its own, less any that is a held-out quotation's saying;
the held-out quarter is of the language's fortune packages alone (FOREIGN's
fortune_packages), so that more texts never change the benchmark's quotations. Spanish's
list (wspanish) holds few of its verbs' persons and tenses and of its plurals: the forms
its hunspell dictionary (hunspell-es, es_ES, expanded by unmunch of hunspell-tools) spells
fill the table's room for words, those its texts use first, then the shortest, each at a
tenth of a listed word's count. Every language takes the names that wamerican spells with a
capital as rare words and likely names (quotations are signed by people of every language),
and the words that sign the other languages' fortunes (English's too, each held-out quarter
left out); Spanish and Portuguese also the surnames of the English pronouncing dictionary
(pocketsphinx-en-us) as far as their room leaves. Spanish and Portuguese take word ids of
19 bits in their pairs' entries, the others 18 (PAIR_ID_BITS, written into the body's
counts). Their letters with accents are folded to the base letters (ß to ss) before
anything is counted, as newspapers code them.
"""
import argparse
import collections
import fcntl
import glob
import gzip
import hashlib
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unicodedata
import zlib

import sphinx_lm

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The cache that every build of the checkout shares (build/PRESET/ beside it).
OUTPUT = os.path.join(ROOT, "build", "language", "english.wlng")
# 7: the words' spellings with accents, the letters' shares and the held-out quotations of
# the other languages at the end of the body; 8: the width of the word ids in the pairs'
# entries chosen per table and recorded in the body's counts.
VERSION = 8
# What the table is made from: the Debian packages whose files the script reads
# (fortunes-min holds some of the fortunes, bible-kjv-text the text that `bible` prints).
PACKAGES = ["wamerican-small", "wamerican", "wamerican-large", "wamerican-huge", "fortunes", "fortunes-min",
            "fortune-anarchism", "fortunes-bofh-excuses", "bible-kjv", "bible-kjv-text", "wordnet-base",
            "dict-gcide", "dict-jargon", "dict-foldoc", "pocketsphinx-en-us"]
GENERATOR_SOURCES = [os.path.abspath(__file__), os.path.join(os.path.dirname(os.path.abspath(__file__)), "sphinx_lm.py")]

DICTS = [  # file, pseudo-count for a word of that class that the corpora never show
    ("/usr/share/dict/american-english-small", 3.0),
    ("/usr/share/dict/american-english", 1.0),
    ("/usr/share/dict/american-english-large", 0.3),
]
HUGE = "/usr/share/dict/american-english-huge"
FORTUNES = "/usr/share/games/fortunes"
SKIPPED_FORTUNE_FILES = {"art", "ascii-art"}
ENGLISH_FORTUNE_PACKAGES = ["fortunes", "fortunes-min", "fortune-anarchism", "fortunes-bofh-excuses"]
# Fortune files of other packages: statistics only, never benchmark quotations.
EXTRA_FORTUNE_FILES = {"anarchism": 1.0, "bofh-excuses": 1.0}
DICTD = "/usr/share/dictd"
DICTD_WEIGHTS = {"gcide": 0.25, "jargon": 0.5, "foldoc": 0.5}
WORDNET = "/usr/share/wordnet"
# Corpus weights: the King James text is large and old-fashioned, so it counts for less.
BIBLE_WEIGHT = 0.3
WORDNET_WEIGHT = 0.5
# Word pairs seen once in a quotation, or twice in the weighted texts, are kept: the rarer
# pairs are what tells "wake him" from "wave him".
PAIR_MIN_COUNT = 0.45
WORD_RE = re.compile(r"[a-z]+(?:'[a-z]+)*")
CLAUSE_RE = re.compile(r"[.!?;:()\"]|--|\n\s*\n")
# The parts that the solver reads a text in: between any two marks other than blanks,
# apostrophes and hyphens, as a board separates its words.
PART_RE = re.compile(r"[^a-z'\s-]+|--|\n\s*\n")
# A word opening (closing) a part: the texts' parts, the model's sentences, the word alone.
EDGE_LAMBDA = 0.5
MODEL_EDGE_LAMBDA = 0.3
# The words, word pairs and triples of a large model of modern American English: the texts
# above are mostly old or technical, and too small to tell "else's life" from "else's like".
SPHINX_MODEL = "/usr/share/pocketsphinx/model/en-us/en-us.lm.bin"
# A pair's bonus: 0.7 of the texts' (their pairs mixed with the word alone, 0.6/0.4) plus
# 0.7 of the model's, each the log of p(second | first) / p(second).
TEXT_PAIR_LAMBDA = 0.6
TEXT_PAIR_WEIGHT = 0.7
MODEL_PAIR_WEIGHT = 0.7
# The model's words that no list holds (modern words and names), with a count of 0.3 of
# what the model gives them; and the pronouncing dictionary's words that neither holds
# (surnames, mostly), as rare words that are likely names.
SPOKEN_DICTIONARY = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"
MODEL_WORD_SHARE = 0.3
SPOKEN_WORD_PRIOR = 0.003
SPOKEN_NAME_PRIOR = 0.1
# Triples whose gain over the pair is smaller change little and cost room.
TRIPLE_MIN_GAIN = 0.5
# A pair entry: the second word's id in its top PAIR_ID_BITS bits, above a bonus code of
# the other bits, (bonus + 12) * 2^code_bits / 32 (bonuses of -12 to 20 nats): English's
# 18-bit ids leave 14 bits, 1/512 of a nat; a table of more words takes 19 (1/256).
PAIR_ID_BITS = 18
PAIR_BONUS_RANGE = 32
PAIR_OFFSET = 12
TRIPLE_SCALE = 1024
# The words' patterns ("ABCA" for "that") in running text, for telling the languages apart
# by a coded text's word shapes: the texts' shares, mixed with the word lists'.
PATTERN_TEXT_SHARE = 0.9
PATTERN_UNSEEN_COUNT = 0.3
# Pairs of words of fewer characters than this together, seen at least this often; the
# Witten-Bell weight of the kinds of pairs after a word's pattern.
PAIR_PATTERN_LENGTH = 12
PAIR_PATTERN_MIN_COUNT = 2
PAIR_PATTERN_SPREAD = 1.0


def package_files(packages):
    """The paths of the files that the Debian `packages` install (dpkg's list)."""
    result = subprocess.run(["dpkg-query", "-L", *packages], capture_output=True, text=True, check=True)
    return {line for line in result.stdout.splitlines() if line.startswith("/")}


def fortunes(extra=False):
    """Every fortune of the fortunes package (or, with `extra`, of the other fortune
    packages) as (file, text), in a fixed order. Only the files of the English packages:
    other languages' fortune packages put files into the same folder."""
    english = package_files(ENGLISH_FORTUNE_PACKAGES)
    for path in sorted(glob.glob(os.path.join(FORTUNES, "*"))):
        name = os.path.basename(path)
        if "." in name or name in SKIPPED_FORTUNE_FILES or not os.path.isfile(path) or path not in english:
            continue
        if (name in EXTRA_FORTUNE_FILES) != extra:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for text in f.read().split("\n%\n"):
                text = text.strip("%\n")
                if text.strip():
                    yield name, text


def held_out(text):
    return zlib.crc32(text.encode("utf-8")) % 4 == 0


def quotation(text):
    """A fortune as a one-line quotation as a newspaper would print it, or None when it is
    not one (art, dialogue, chat logs, program code, ...)."""
    if any(ord(c) > 126 or (ord(c) < 32 and c not in "\n\t") for c in text):
        return None
    if re.search(r"[<>{}\[\]#*/\\|_=~@^`$%&+]", text):
        return None
    lines = text.split("\n")
    attribution = ""
    m = re.match(r"^\s*--\s*(.+?)\s*$", lines[-1])
    if m:
        attribution = m.group(1)
        lines = lines[:-1]
    body = " ".join(" ".join(lines).split())
    if not body or re.search(r"[A-Za-z]+:\s", body[:12]) or "  " in body:
        return None
    # Keep the attribution's name only (up to the first comma or bracket).
    attribution = re.split(r"[,(\[]", attribution)[0].strip()
    full = body + (" -- " + attribution if attribution else "")
    letters = sum(c.isalpha() for c in full)
    if not 20 <= len(full) <= 120 or letters < 12:
        return None
    return full


def corpus_fortunes():
    """The fortunes the statistics read (the held-out ones left out), each as (its text
    without the attribution line, the attribution's name in lower case or "")."""
    for _, text in fortunes():
        if held_out(text):
            continue
        lines = text.split("\n")
        m = re.match(r"^\s*--\s*(.+?)\s*$", lines[-1])
        if m:
            yield "\n".join(lines[:-1]).lower(), re.split(r"[,(\[]", m.group(1))[0].lower()
        else:
            yield text.lower(), ""


def attribution_names():
    """How often each word stands in the attribution line of a corpus fortune."""
    names = collections.Counter()
    for _, name in corpus_fortunes():
        names.update(WORD_RE.findall(name))
    return names


def attribution_initials():
    """How often each letter stands as an initial ("J. M. Barrie") in the attribution line
    of a corpus fortune."""
    initials = collections.Counter()
    for _, name in corpus_fortunes():
        initials.update(re.findall(r"\b([a-z])\.", name))
    return initials


def abbreviation_letters():
    """How often each letter stands alone before a full stop ("n.", "A.M.", "53 B.C.") in
    the corpus fortunes' texts, their attribution lines left out."""
    letters = collections.Counter()
    for body, _ in corpus_fortunes():
        letters.update(re.findall(r"(?<![a-z'])([a-z])\.", body))
    return letters


def capitalized_entries():
    """Words that the lists spell with a capital (names, mostly), with the pseudo-count of
    their list."""
    found = {}
    for path, pseudo in DICTS + [(HUGE, 0.1)]:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                w = line.strip()
                if w[:1].isupper() and WORD_RE.fullmatch(w.lower()):
                    found.setdefault(w.lower(), pseudo)
    return found


DICTIONARY_MARKUP_RE = re.compile(r"\\[^\\\n]*\\|\[[^\]]*\]|<[^>]*>|\S+[@/.]\S+")


def dictionary_prose(paragraph):
    """A dictionary's paragraph without what is no prose: GCIDE's pronunciations
    (\\Al*ta"ic\\, whose syllables would count as words), etymologies in brackets,
    addresses and file names."""
    return DICTIONARY_MARKUP_RE.sub(" ", paragraph)


def corpus_texts():
    """(weight, text) of every text the statistics are built from."""
    benchmark = set()
    for _, text in fortunes():
        if held_out(text):
            benchmark.add(quotation(text))
        else:
            yield 1.0, text
    for name, text in fortunes(extra=True):
        if quotation(text) not in benchmark or quotation(text) is None:
            yield EXTRA_FORTUNE_FILES[name], text
    for name, weight in DICTD_WEIGHTS.items():
        with gzip.open(os.path.join(DICTD, name + ".dict.dz"), "rt", encoding="utf-8", errors="replace") as f:
            text = f.read()
        for paragraph in text.split("\n\n"):
            if quotation(paragraph) not in benchmark or quotation(paragraph) is None:
                yield weight, dictionary_prose(paragraph)
    bible = subprocess.run(["bible", "-f", "Gen1:1-Rev22:21"], capture_output=True, text=True, check=True)
    for line in bible.stdout.splitlines():
        yield BIBLE_WEIGHT, line.split(" ", 1)[1] if " " in line else line
    for part in ("adj", "adv", "noun", "verb"):
        with open(os.path.join(WORDNET, "data." + part), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("  ") or "|" not in line:
                    continue
                yield WORDNET_WEIGHT, line.split("|", 1)[1]


def pattern(word):
    seen = {}
    out = []
    for c in word:
        if "a" <= c <= "z":
            if c not in seen:
                seen[c] = chr(ord("A") + len(seen))
            out.append(seen[c])
        else:
            out.append(c)
    return "".join(out)


def read_dict(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            w = line.strip().lower()
            if w and WORD_RE.fullmatch(w):
                yield w


VOWELS = set("aeiouy")


ROMAN_RE = re.compile(r"m{0,4}(cm|cd|d?c{0,3})(xc|xl|l?x{0,3})(ix|iv|v?i{0,3})")
SHORT_WORD_LENGTH = 3


def real_words():
    """The words a person would accept as words: the word lists' entries, but not acronyms
    (written in capitals), abbreviations and fragments without a vowel ("pl", "th", "cf"),
    Roman numerals, lone letters other than a and i, or the capitalised entries (names,
    symbols, abbreviations) of the two larger lists. Words of up to three letters, where
    the lists' abbreviations crowd ("adv", "syn", "es"), only from the smallest list."""
    small, default, large = (path for path, _ in DICTS)
    real = {"a", "i", "i'm", "i'd"}
    for path in (small, default, large, HUGE):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                entry = line.strip()
                w = entry.lower()
                if not w or not WORD_RE.fullmatch(w) or w in real:
                    continue
                if len(entry) > 1 and entry.isupper():
                    continue  # an acronym
                if entry[0].isupper() and (path not in (small, default) or len(w) <= SHORT_WORD_LENGTH):
                    continue  # a rarer list's name or abbreviation, a symbol ("Na", "Te")
                if len(w) <= SHORT_WORD_LENGTH and path != small:
                    continue
                if not VOWELS & set(w) or ROMAN_RE.fullmatch(w) and w != "mix":
                    continue
                real.add(w)
    return real


def collect():
    """Word counts, word-pair counts and letter four-gram counts of the weighted texts."""
    counts = collections.Counter()
    pairs = collections.Counter()
    grams = collections.Counter()
    edges = collections.Counter()  # ("<", word): a part's first word; (word, ">"): its last
    for weight, text in corpus_texts():
        text = text.lower().replace("\u2019", "'")
        for part in PART_RE.split(text):
            words = WORD_RE.findall(part)
            if words:
                edges[("<", words[0])] += weight
                edges[(words[-1], ">")] += weight
        for clause in CLAUSE_RE.split(text):
            words = WORD_RE.findall(clause)
            prev = None
            for w in words:
                counts[w] += weight
                if prev is not None:
                    pairs[(prev, w)] += weight
                prev = w
            for w in words:  # each word on its own: the grams score words outside the dictionary
                padded = "   " + w.replace("'", "") + " "
                for i in range(len(padded) - 3):
                    grams[padded[i:i + 4]] += weight
    return counts, pairs, grams, edges


def pair_entry(second, bonus, id_bits):
    """A pair's 32-bit entry: the second word's id above its bonus's code."""
    code_bits = 32 - id_bits
    limit = (1 << code_bits) - 1
    code = max(0, min(limit, int(round((bonus + PAIR_OFFSET) * (1 << code_bits) / PAIR_BONUS_RANGE))))
    return second << code_bits | code


def triple_hash(a, b, c):
    """The 32-bit key of a word triple: the high half of a 64-bit mix (splitmix64's) of the
    three ids; src/solver/language.cpp computes the same."""
    x = (a << 42) | (b << 21) | c
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
    x = ((x ^ (x >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
    x ^= x >> 31
    return x >> 32


def build():
    counts, pairs, grams, edges = collect()

    prior = {}
    for path, pseudo in DICTS:
        for w in read_dict(path):
            prior.setdefault(w, pseudo)
    for w in read_dict(HUGE):  # the rarest class only where the corpora show the word
        if w not in prior and counts[w] >= 1:
            prior[w] = 0.1
    for w, c in counts.items():  # frequent corpus words missing from the lists
        if w not in prior and c >= 5 and len(w) > 1:
            prior[w] = 0.1
    # One-letter words: only "a" and "i" (the lists hold every letter).
    for c in "bcdefghjklmnopqrstuvwxyz":
        prior.pop(c, None)

    names = attribution_names()
    name_prior = capitalized_entries()
    for w, c in names.items():  # names of attributions missing from the lists
        if w not in prior and c >= 2 and len(w) > 1:
            prior[w] = 0.1

    model = sphinx_lm.SphinxModel(SPHINX_MODEL)
    model_logp = model.word_log_probabilities()
    model_backoff = model.word_log_backoffs()
    counted = sum(counts[w] + p for w, p in prior.items())
    for w, lp in model_logp.items():
        if w not in prior and len(w) > 1 and WORD_RE.fullmatch(w):
            prior[w] = MODEL_WORD_SHARE * math.exp(lp) * counted
    with open(SPOKEN_DICTIONARY, encoding="utf-8", errors="replace") as f:
        for line in f:  # "word pronunciation", a second pronunciation as "word(2) ..."
            w = line.split(" ", 1)[0].split("(", 1)[0].lower()
            if len(w) > 1 and w not in prior and WORD_RE.fullmatch(w):
                prior[w] = SPOKEN_WORD_PRIOR
                name_prior.setdefault(w, SPOKEN_NAME_PRIOR)
    mass = {w: counts[w] + p for w, p in prior.items()}
    total = sum(mass.values())
    words = sorted(prior, key=lambda w: w.encode())
    ids = {w: i for i, w in enumerate(words)}
    uni = {w: mass[w] / total for w in words}
    logp = [math.log(uni[w]) for w in words]
    # A name: seen in attributions, or spelt with a capital in the lists; other words
    # (initials, "anonymous", ...) keep a small share.
    name_mass = {w: names.get(w, 0) + name_prior.get(w, 0.0) + 0.01 * mass[w] / total * 1e4 for w in words}
    name_total = sum(name_mass.values())
    name_logp = [math.log(name_mass[w] / name_total) for w in words]
    by_pattern = sorted(range(len(words)), key=lambda i: (pattern(words[i]).encode(), -logp[i], words[i]))

    # Every pair that the texts or the model hold (the model's sentence starts and ends are
    # kept for the words opening and closing a part, below).
    model_pairs = {(a, b): lp for a, b, lp in model.pairs() if (a in ids or a == "<s>") and (b in ids or b == "</s>")}
    pair_list = []
    known = {k for k in model_pairs if k[0] in ids and k[1] in ids}
    known |= {k for k, c in pairs.items() if c >= PAIR_MIN_COUNT and k[0] in ids and k[1] in ids}
    for key in known:
        a, b = key
        p_text = pairs.get(key, 0) / mass[a] if pairs.get(key, 0) >= PAIR_MIN_COUNT else 0.0
        if key in model_pairs:
            p_model = math.exp(model_pairs[key])
        else:
            p_model = math.exp(model_backoff.get(a, 0) + model_logp.get(b, -100))
        text_bonus = math.log(TEXT_PAIR_LAMBDA * p_text + (1 - TEXT_PAIR_LAMBDA) * uni[b]) - math.log(uni[b])
        model_bonus = math.log(p_model) - model_logp[b] if b in model_logp else model_backoff.get(a, 0.0)
        bonus = TEXT_PAIR_WEIGHT * text_bonus + MODEL_PAIR_WEIGHT * model_bonus
        pair_list.append(((ids[a] << 32) | ids[b], bonus))
    pair_list.sort()
    # A pair neither source holds: the model's back-off from the first word.
    pair_miss = [TEXT_PAIR_WEIGHT * math.log(1 - TEXT_PAIR_LAMBDA) + MODEL_PAIR_WEIGHT * model_backoff.get(w, 0.0)
                 for w in words]
    # A word after two: the model's gain over the word after one, where it is clear.
    triples = {}
    for a, b, c, p3, p2 in model.triples():
        if p3 - p2 >= TRIPLE_MIN_GAIN and a in ids and b in ids and c in ids:
            h = triple_hash(ids[a], ids[b], ids[c])
            triples[h] = max(triples.get(h, 0.0), p3 - p2)  # two triples of one hash: rare
    triple_list = sorted(triples.items())
    # How much likelier a word is at the start (or end) of a part than anywhere.
    part_count = sum(c for (a, _), c in edges.items() if a == "<")
    start_bonus, end_bonus = [], []
    for w in words:
        p_uni = mass[w] / total
        # p(w | sentence start), and p(w | sentence end) by Bayes from p(end | w).
        p_start = math.exp(model_pairs.get(("<s>", w), model_backoff["<s>"] + model_logp.get(w, -100)))
        p_end = math.exp(model_pairs.get((w, "</s>"), model_backoff.get(w, 0) + model_logp["</s>"]) - model_logp["</s>"]) * p_uni
        edge_rest = 1 - EDGE_LAMBDA - MODEL_EDGE_LAMBDA
        start_bonus.append(math.log(EDGE_LAMBDA * edges[("<", w)] / part_count + MODEL_EDGE_LAMBDA * p_start + edge_rest * p_uni) - math.log(p_uni))
        end_bonus.append(math.log(EDGE_LAMBDA * edges[(w, ">")] / part_count + MODEL_EDGE_LAMBDA * p_end + edge_rest * p_uni) - math.log(p_uni))

    letters = "abcdefghijklmnopqrstuvwxyz "
    context = collections.Counter()
    for g, c in grams.items():
        context[g[:3]] += c
    quad = []
    for i in range(27 ** 4):
        g = "".join(letters[(i // 27 ** k) % 27] for k in (3, 2, 1, 0))
        p = (grams.get(g, 0) + 0.01) / (context.get(g[:3], 0) + 0.27)
        quad.append(min(65535, int(round(-math.log(p) * 256))))

    pool = bytearray()
    offsets = []
    for w in words:
        offsets.append(len(pool))
        pool += w.encode()
    offsets.append(len(pool))

    out = bytearray()  # the body; the header goes before it (table())
    if len(words) > 1 << PAIR_ID_BITS:
        raise SystemExit("too many words for the pairs' entries")
    out += struct.pack("<IIIII", len(words), len(pool), len(pair_list), len(triple_list), PAIR_ID_BITS)
    out += struct.pack("<%dI" % len(offsets), *offsets)
    out += struct.pack("<%df" % len(logp), *logp)
    out += struct.pack("<%df" % len(name_logp), *name_logp)
    out += struct.pack("<%dI" % len(by_pattern), *by_pattern)
    pair_start = [0] * (len(words) + 1)
    for key, _ in pair_list:
        pair_start[(key >> 32) + 1] += 1
    for i in range(len(words)):
        pair_start[i + 1] += pair_start[i]
    out += struct.pack("<%dI" % len(pair_start), *pair_start)
    out += struct.pack("<%dI" % len(pair_list), *(pair_entry(key & 0xFFFFFFFF, b, PAIR_ID_BITS) for key, b in pair_list))
    out += struct.pack("<%df" % len(pair_miss), *pair_miss)
    out += struct.pack("<%dI" % len(triple_list), *(h for h, _ in triple_list))
    out += struct.pack("<%dH" % len(triple_list), *(min(65535, int(round(g * TRIPLE_SCALE))) for _, g in triple_list))
    while len(out) % 4:  # the reader aligns each array to its item size
        out += b"\0"
    out += struct.pack("<%df" % len(start_bonus), *start_bonus)
    out += struct.pack("<%df" % len(end_bonus), *end_bonus)
    initials = attribution_initials()
    initial_total = sum(initials.values()) + 26
    out += struct.pack("<26f", *(math.log((initials[c] + 1) / initial_total) for c in "abcdefghijklmnopqrstuvwxyz"))
    abbreviations = abbreviation_letters()
    abbreviation_total = sum(abbreviations.values()) + 26
    out += struct.pack("<26f", *(math.log((abbreviations[c] + 1) / abbreviation_total) for c in "abcdefghijklmnopqrstuvwxyz"))
    out += struct.pack("<%dH" % len(quad), *quad)
    out += pool
    real = real_words()
    out += bytes(1 if w in real else 0 for w in words)
    out += trailing_sections(len(out), words, {}, letter_log_probabilities(counts), [], counts, pairs)
    print(f"{sum(1 for w in words if w in real)} of the words are real words", file=sys.stderr)
    print(f"{len(words)} words, {len(pair_list)} word pairs, {len(triple_list)} triples, {len(out)} bytes", file=sys.stderr)
    return bytes(out)


def letter_log_probabilities(counts):
    """Natural log of each letter's share of the letters of the counted words."""
    letters = collections.Counter()
    for w, c in counts.items():
        for ch in w:
            if "a" <= ch <= "z":
                letters[ch] += c
    total = sum(letters.values()) + 26
    return [math.log((letters[ch] + 1) / total) for ch in "abcdefghijklmnopqrstuvwxyz"]


def pattern_log_probabilities(counts, words, pairs):
    """{pattern: natural log of its share of running text's words}, and the log share of a
    pattern that neither the texts nor the word lists show. The texts' shares are mixed with
    the lists' (each word once): a small corpus leaves many of a language's patterns unseen,
    and a pattern is no likelier in a language because its texts are few."""
    text = collections.Counter()
    for w, c in counts.items():
        text[pattern(w)] += c
    listed = collections.Counter(pattern(w) for w in words)
    text_total, list_total = sum(text.values()), sum(listed.values())
    shares = {}
    for p in set(text) | set(listed):
        share = PATTERN_TEXT_SHARE * text[p] / text_total + (1 - PATTERN_TEXT_SHARE) * listed[p] / list_total
        shares[p] = math.log(share)
    # Two words side by side ("AB CB" for "de la"): which letters they share tells related
    # languages apart. For pairs of short words, log p(second's pattern, shared letters |
    # first's pattern), the texts' pairs mixed with the second word's pattern alone by how
    # much the texts show after the first (Witten-Bell); and under the first's pattern and a
    # blank ("AB "), the log share the pattern alone keeps, for a pair the table lacks.
    joint = collections.Counter()
    for (a, b), c in pairs.items():
        if len(a) + len(b) < PAIR_PATTERN_LENGTH:
            joint[pattern(a + " " + b)] += c
    firsts, kinds = collections.Counter(), collections.Counter()
    for p, c in joint.items():
        firsts[p.split(" ")[0]] += c
        kinds[p.split(" ")[0]] += 1
    alone = {f: kinds[f] * PAIR_PATTERN_SPREAD / (firsts[f] + kinds[f] * PAIR_PATTERN_SPREAD) for f in firsts}
    pair_shares = {}
    for p, c in joint.items():
        first, second = p.split(" ")
        if c >= PAIR_PATTERN_MIN_COUNT:
            # The second word's own pattern: its letters named afresh.
            own = math.exp(shares.get(pattern(second.lower()), math.log(PATTERN_UNSEEN_COUNT / list_total)))
            pair_shares[p] = math.log((1 - alone[first]) * c / firsts[first] + alone[first] * own)
    for f in firsts:
        if firsts[f] >= PAIR_PATTERN_MIN_COUNT:
            pair_shares[f + " "] = math.log(alone[f])
    shares.update(pair_shares)
    return shares, math.log((1 - PATTERN_TEXT_SHARE) * PATTERN_UNSEEN_COUNT / list_total)


def trailing_sections(start, words, accents, letter_logp, quotations, counts, pairs):
    """The body's end: each word's spelling with accents (empty where it has none or the
    lists spell it more than one way), the letters' shares, and the held-out quotations
    that new puzzles are made from (none for English, whose puzzles have their own table)."""
    out = bytearray()
    while (start + len(out)) % 4:
        out += b"\0"
    pool = bytearray()
    offsets = []
    for w in words:
        offsets.append(len(pool))
        pool += accents.get(w, "").encode()
    offsets.append(len(pool))
    out += struct.pack("<I", len(pool))
    out += struct.pack("<%dI" % len(offsets), *offsets)
    out += pool
    while (start + len(out)) % 4:
        out += b"\0"
    out += struct.pack("<26f", *letter_logp)
    text = b"".join(q.encode("ascii") + b"\0" for q in quotations)
    out += struct.pack("<II", len(quotations), len(text))
    out += text
    while (start + len(out)) % 4:
        out += b"\0"
    shares, unseen = pattern_log_probabilities(counts, words, pairs)
    patterns = sorted(shares, key=lambda p: p.encode())
    pool = bytearray()
    offsets = []
    for p in patterns:
        offsets.append(len(pool))
        pool += p.encode()
    offsets.append(len(pool))
    out += struct.pack("<IIf", len(patterns), len(pool), unseen)
    out += struct.pack("<%dI" % len(offsets), *offsets)
    out += struct.pack("<%df" % len(patterns), *(shares[p] for p in patterns))
    out += pool
    while (start + len(out)) % 4:
        out += b"\0"
    return bytes(out)


# ---- the other languages: German, Spanish, Italian, Portuguese ----

# Every language's fortunes.
FOREIGN_FORTUNE_PACKAGES = ["fortunes-de", "fortunes-es", "fortunes-it", "fortunes-br"]
# The English list whose capitalised entries are names, and their counts as words and as
# names (a name of the language's own list counts 1).
FOREIGN_NAMES = ("wamerican", "/usr/share/dict/american-english")


class Foreign:
    def __init__(self, code, name, file, lists, fortune_packages, one_letter_words, names_capitalised, texts=(),
                 forms=(), pair_id_bits=PAIR_ID_BITS, spoken_names=0):
        self.code, self.name, self.file = code, name, file
        # The width of a word id in the pairs' entries: the table holds up to 2^bits words,
        # less FOREIGN_ROOM_KEPT, and its pair bonuses are kept to 2^(bits - 27) of a nat.
        self.pair_id_bits = pair_id_bits
        # The count as a name of each surname of the English pronouncing dictionary (0: none).
        self.spoken_names = spoken_names
        self.most_words = (1 << pair_id_bits) - FOREIGN_ROOM_KEPT
        self.lists = lists                        # word lists, every entry a word
        self.forms = list(forms)                  # spelling dictionaries: their words' forms fill the room left
        self.fortune_packages = fortune_packages  # the texts (and the benchmark's quotations)
        self.texts = list(texts)                  # more texts: statistics only
        self.packages = [package for package, _ in lists] + fortune_packages + [FOREIGN_NAMES[0]]
        self.packages += [package for text in self.texts for package in text.packages if package not in self.packages]
        self.packages += [package for forms in self.forms for package in forms.packages if package not in self.packages]
        # The names that sign the other languages' fortunes.
        self.packages += [package for package in ENGLISH_FORTUNE_PACKAGES + FOREIGN_FORTUNE_PACKAGES
                          if package not in self.packages]
        if spoken_names:
            self.packages.append("pocketsphinx-en-us")  # its pronouncing dictionary
        self.one_letter_words = one_letter_words  # the lists hold every letter; these are words
        self.names_capitalised = names_capitalised  # a capital in the lists marks a name (not in German)


class SwordBible:
    """A Bible module of the SWORD library (a sword-text-* package), printed verse by verse
    by diatheke, as texts of the given weight."""

    def __init__(self, package, weight, pattern_weight):
        self.package, self.weight, self.pattern_weight = package, weight, pattern_weight
        self.packages = [package, "diatheke"]

    def read(self):
        # The module's name is the section of its configuration file, which the package's
        # own file list names; diatheke reads the modules that Debian installs (never a
        # user's own ~/.sword: it runs with a scratch home).
        configs = [path for path in package_files([self.package]) if re.search(r"/mods\.d/[^/]+\.conf$", path)]
        for config in sorted(configs):
            with open(config, encoding="utf-8", errors="replace") as f:
                module = re.search(r"^\[([^\]]+)\]", f.read(), re.M).group(1)
            with tempfile.TemporaryDirectory() as home:
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LC_ALL": "C.UTF-8"}
                result = subprocess.run(["diatheke", "-b", module, "-f", "plain", "-k", "Gen 1:1-Rev 22:21"],
                                        capture_output=True, env=env, check=True)
            for line in result.stdout.decode("utf-8", "replace").splitlines():
                m = re.match(r"^[^:]*\d+:\d+: (.*)$", line)  # "Genesis 1:1: EN el principio ..."
                if m:
                    yield re.sub(r"<[^>]*>", " ", m.group(1))


class SpellingForms:
    """Every form a hunspell dictionary of the package spells (its stems with their affixes,
    as hunspell-tools' unmunch lists them): the conjugations and plurals a word list lacks."""

    def __init__(self, package, dictionary, prior):
        self.package, self.dictionary, self.prior = package, dictionary, prior
        self.packages = [package, "hunspell-tools"]

    def read(self):
        files = package_files([self.package])
        dic = next(p for p in sorted(files) if p.endswith("/" + self.dictionary + ".dic"))
        aff = dic[:-len(".dic")] + ".aff"
        result = subprocess.run(["unmunch", dic, aff], capture_output=True, check=True)
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            entry = line.strip()
            if entry and not entry[0].isupper():
                yield entry


class MoreFortunes:
    """The fortunes of another package in the language, for the statistics alone (never
    quotations for the benchmark or for new puzzles), the files named in `skipped` left
    out (ASCII art, anagrams, palindromes), and those of which fewer than most words
    (MANUAL_WORD_SHARE, the attribution left out) are words of the language's lists: the
    fortunes in English, which would make English texts read as the language; read as the
    language's own fortunes are, the attribution lines as names."""

    def __init__(self, package, weight, pattern_weight, skipped=()):
        self.package, self.weight, self.pattern_weight = package, weight, pattern_weight
        self.skipped = set(skipped)
        self.packages = [package]
        self.words = None

    def read(self):
        for path in sorted(package_files([self.package])):
            if (not path.startswith(FORTUNES + "/") or path.endswith((".dat", ".u8")) or
                    os.path.basename(path) in self.skipped or not os.path.isfile(path)):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for text in f.read().split("\n%\n"):
                    text = text.strip("%\n")
                    if reads_as_listed(text, self.words):
                        yield text


def reads_as_listed(fortune, words):
    """Whether most words (MANUAL_WORD_SHARE) of a fortune, its attribution line left out,
    are among `words` (folded)."""
    lines = fortune.split("\n")
    if re.match(r"^\s*--", lines[-1]):
        lines = lines[:-1]
    found = WORD_RE.findall(fold(" ".join(lines)))
    return bool(found) and sum(w in words for w in found) >= MANUAL_WORD_SHARE * len(found)


class Manual:
    """The prose of a manual's plain-text edition (a .txt.gz of the package): its paragraphs
    of eight words or more of which most (MANUAL_WORD_SHARE) are words of the language's
    lists, which leaves out its commands, file names and untranslated English."""

    def __init__(self, package, weight, pattern_weight):
        self.package, self.weight, self.pattern_weight = package, weight, pattern_weight
        self.packages = [package]
        self.words = None

    def read(self):
        for path in sorted(p for p in package_files([self.package]) if p.endswith(".txt.gz")):
            with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
                text = f.read()
            for paragraph in re.split(r"\n\s*\n", text):
                words = WORD_RE.findall(fold(paragraph))
                if len(words) >= 8 and sum(w in self.words for w in words) >= MANUAL_WORD_SHARE * len(words):
                    yield " ".join(paragraph.split())


# The count a form of a spelling dictionary gets that the lists lack (beside its count in
# the texts): a tenth of a listed word's, as most of them (a verb's every person with its
# pronouns) are rare.
FOREIGN_FORM_PRIOR = 0.1
# The ids a table leaves free below its width's limit.
FOREIGN_ROOM_KEPT = 2048
# Spanish and Portuguese take 19-bit ids: their lists and forms hold 450,000 to 520,000
# words, which 18 bits would cut to 260,000.
FOREIGN = {f.code: f for f in [
    Foreign("de", "German", "german.wlng", [("wngerman", "/usr/share/dict/ngerman")], ["fortunes-de"], "", False),
    Foreign("es", "Spanish", "spanish.wlng", [("wspanish", "/usr/share/dict/spanish")], ["fortunes-es"], "aeouy", True,
            [SwordBible("sword-text-sparv", 0.2, 0.2)], [SpellingForms("hunspell-es", "es_ES", FOREIGN_FORM_PRIOR)],
            pair_id_bits=19, spoken_names=0.3),
    Foreign("it", "Italian", "italian.wlng", [("witalian", "/usr/share/dict/italian")], ["fortunes-it"], "aeio", True),
    Foreign("pt", "Portuguese", "portuguese.wlng",
            [("wportuguese", "/usr/share/dict/portuguese"), ("wbrazilian", "/usr/share/dict/brazilian")],
            ["fortunes-br"], "aeo", True,
            [MoreFortunes("fortunes-mario", 1.0, 1.0, ["mario.arteascii", "mario.anagramas", "mario.palindromos"]),
             Manual("debian-reference-pt-br", 0.2, 0.2)], pair_id_bits=19, spoken_names=0.3),
]}
# The count a word of the list gets beside its count in the texts.
FOREIGN_LIST_PRIOR = 1.0
FOREIGN_NAME_WORD_PRIOR = 0.003
FOREIGN_NAME_PRIOR = 0.3
# A name of the language's own attribution lines is a word when it signs this often; one
# of the other languages' counts this share of a time it signs as a name.
FOREIGN_NAME_MIN_COUNT = 1
FOREIGN_SIGNER_SHARE = 0.5
MANUAL_WORD_SHARE = 0.8
# Fortune files that hold no prose, and the offensive section of the Spanish package.
FOREIGN_SKIPPED = re.compile(r"/(asciiart|banner)$|/off/|-pre$")
# Marks that have a plain ASCII stand-in on a board.
PUNCTUATION_FOLDS = str.maketrans({"\u201e": '"', "\u201c": '"', "\u201d": '"', "\u00ab": '"', "\u00bb": '"',
                                   "\u2018": "'", "\u2019": "'", "\u201a": "'", "\u00b4": "'", "\u2013": "-",
                                   "\u2014": "--", "\u2026": "...", "\u00a0": " ", "\u00bf": "", "\u00a1": ""})
LETTER_FOLDS = {"\u00df": "ss", "\u1e9e": "ss", "\u00e6": "ae", "\u0153": "oe", "\u00f8": "o", "\u0142": "l",
                "\u0111": "d", "\u00f0": "d", "\u00fe": "th"}


def fold(text):
    """The text in lower case with its letters' accents taken off (ß to ss, æ to ae), and
    typographic marks as their ASCII stand-ins; what has no stand-in stays."""
    text = text.lower().translate(PUNCTUATION_FOLDS)
    text = "".join(LETTER_FOLDS.get(c, c) for c in text)
    return "".join(c for c in unicodedata.normalize("NFD", text) if not unicodedata.combining(c))


def foreign_fortunes(language):
    """(file, text) of every fortune of the language's packages, in a fixed order (a file
    that two paths reach is read once)."""
    seen = set()
    for path in sorted(package_files(language.fortune_packages)):
        if not path.startswith(FORTUNES + "/") or path.endswith((".dat", ".u8")) or FOREIGN_SKIPPED.search(path):
            continue
        real = os.path.realpath(path)
        if real in seen or not os.path.isfile(real):
            continue
        seen.add(real)
        with open(real, encoding="utf-8", errors="replace") as f:
            for text in f.read().split("\n%\n"):
                text = text.strip("%\n")
                if text.strip():
                    yield os.path.relpath(path, FORTUNES), text


def signers_of(texts):
    """How often each word stands in the attribution lines of `texts` ((file, text) of
    fortunes), letters folded."""
    found = collections.Counter()
    for _, text in texts:
        m = re.match(r"^\s*--\s*(.+?)\s*$", text.split("\n")[-1])
        if m:
            found.update(WORD_RE.findall(fold(re.split(r"[,(\[]", m.group(1))[0])))
    return found


def other_signers(language):
    """The words of the attribution lines of every other language's fortunes, English's
    too, the held-out quarter of each left out."""
    found = signers_of((f, t) for f, t in fortunes() if not held_out(t))
    for other in FOREIGN.values():
        if other is not language:
            found += signers_of((f, t) for f, t in foreign_fortunes(other) if not held_out(t))
    return found


def foreign_quotation(text):
    """A fortune as a one-line quotation with its letters folded (see quotation()), or None."""
    folded = fold(text)
    if any(ord(c) > 126 for c in folded):
        return None
    return quotation(folded)


def foreign_held_out_quotations(language):
    return sorted({q for _, text in foreign_fortunes(language) if held_out(text) for q in [foreign_quotation(text)] if q},
                  key=lambda q: (zlib.crc32(q.encode()), q))


def body_letters(text):
    """The letters of a fortune or quotation without its attribution, folded: what tells
    one saying from another whatever its layout and marks."""
    lines = fold(text).split("\n")
    if re.match(r"^\s*--", lines[-1]):
        lines = lines[:-1]
    body = " ".join(lines).split(" -- ")[0]
    return "".join(c for c in body if "a" <= c <= "z")


SAYING_MIN_LETTERS = 15


def same_saying(letters, sayings):
    """Whether a fortune's saying (body_letters) is one of `sayings`, or holds one or is
    held in one (of SAYING_MIN_LETTERS letters or more)."""
    if letters in sayings:
        return True
    return any(len(s) >= SAYING_MIN_LETTERS and s in letters or len(letters) >= SAYING_MIN_LETTERS and letters in s
               for s in sayings)


def foreign_texts(language):
    """(weight, weight for the words' shapes, text, whether it is a fortune) of every text
    the language's statistics read: its fortunes but the held-out quarter, then its other
    texts, less any that reads as a held-out quotation (and, of other fortunes, any whose
    saying's letters hold a held-out quotation's or are held in one: the same saying
    laid out or signed otherwise)."""
    benchmark = set()
    for _, text in foreign_fortunes(language):
        if held_out(text):
            benchmark.add(foreign_quotation(text))
        else:
            yield 1.0, 1.0, text, True
    benchmark.discard(None)
    sayings = {body_letters(q) for q in benchmark}
    for source in language.texts:
        if not source.weight and not source.pattern_weight:
            continue
        if isinstance(source, (Manual, MoreFortunes)):
            source.words = set()
            for _, path in language.lists:
                with open(path, encoding="utf-8", errors="replace") as f:
                    source.words.update(fold(line.strip()) for line in f)
        more_fortunes = isinstance(source, MoreFortunes)
        for text in source.read():
            if foreign_quotation(text) in benchmark or more_fortunes and same_saying(body_letters(text), sayings):
                continue
            yield source.weight, source.pattern_weight, text, more_fortunes


def build_foreign(language):
    counts = collections.Counter()
    pairs = collections.Counter()
    grams = collections.Counter()
    edges = collections.Counter()
    names = collections.Counter()
    initials = collections.Counter()
    abbreviations = collections.Counter()
    spelt = collections.defaultdict(collections.Counter)  # folded word: its spellings in the texts
    pattern_counts, pattern_pairs = collections.Counter(), collections.Counter()
    for weight, pattern_weight, text, fortune in foreign_texts(language):
        lines = text.split("\n")
        m = re.match(r"^\s*--\s*(.+?)\s*$", lines[-1]) if fortune else None
        if m:
            name = fold(re.split(r"[,(\[]", m.group(1))[0])
            names.update(WORD_RE.findall(name))
            initials.update(re.findall(r"\b([a-z])\.", name))
            text = "\n".join(lines[:-1])
        # The spellings with accents: the fortunes' alone (the Bible's are of 1909: "fué", "á").
        for w in re.findall(r"[^\W\d_]+", text.lower()) if fortune else ():
            if fold(w) != w:
                spelt[fold(w)][w] += weight
        text = fold(text)
        if fortune:
            abbreviations.update(re.findall(r"(?<![a-z'])([a-z])\.", text))
        for part in PART_RE.split(text):
            words = WORD_RE.findall(part)
            if words:
                edges[("<", words[0])] += weight
                edges[(words[-1], ">")] += weight
        for clause in CLAUSE_RE.split(text):
            words = WORD_RE.findall(clause)
            for i, w in enumerate(words):
                pattern_counts[w] += pattern_weight
                if i:
                    pattern_pairs[(words[i - 1], w)] += pattern_weight
                if not weight:
                    continue
                counts[w] += weight
                if i:
                    pairs[(words[i - 1], w)] += weight
                padded = "   " + w.replace("'", "") + " "
                for k in range(len(padded) - 3):
                    grams[padded[k:k + 4]] += weight

    prior, real, name_prior = {}, set(language.one_letter_words), {}
    listed = collections.defaultdict(set)  # folded word: its spellings in the lists
    for _, path in language.lists:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                entry = line.strip()
                w = fold(entry)
                if not entry or not WORD_RE.fullmatch(w):
                    continue
                listed[w].add(entry.lower())
                prior.setdefault(w, FOREIGN_LIST_PRIOR)
                if len(entry) > 1 and entry.isupper():
                    continue  # an acronym
                if language.names_capitalised and entry[0].isupper():
                    name_prior.setdefault(w, 1.0)
                    continue
                if (len(w) > 1 or w in language.one_letter_words) and VOWELS & set(w) and not ROMAN_RE.fullmatch(w):
                    real.add(w)
    # Quotations are signed by people of every language: the names the English lists spell
    # with a capital (people and places), rare as words, as likely names.
    with open(FOREIGN_NAMES[1], encoding="utf-8", errors="replace") as f:
        for line in f:
            entry = line.strip()
            w = fold(entry)
            if entry[:1].isupper() and not entry.isupper() and WORD_RE.fullmatch(w) and len(w) > 1:
                prior.setdefault(w, FOREIGN_NAME_WORD_PRIOR)
                name_prior.setdefault(w, FOREIGN_NAME_PRIOR)
    for w, c in counts.items():  # frequent words of the texts that the lists lack
        if w not in prior and c >= 3 and len(w) > 1:
            prior[w] = 0.1
    for w, c in names.items():
        if w not in prior and c >= FOREIGN_NAME_MIN_COUNT and len(w) > 1:
            prior[w] = 0.1
    # The names that sign the other languages' fortunes (Bukowski, Kundera, Leopardi sign
    # fortunes in every language): rare words, and names by how often they sign.
    signers = other_signers(language)
    for w, c in signers.items():
        if len(w) > 1:
            prior.setdefault(w, FOREIGN_NAME_WORD_PRIOR)
            name_prior[w] = name_prior.get(w, 0.0) + FOREIGN_SIGNER_SHARE * c
    # The surnames of the English pronouncing dictionary (its entries that no English list
    # holds: Farquhar, Rivard, Alfaro), as rare words and likely names, as far as the room
    # leaves, before the spelling dictionaries' forms.
    if language.spoken_names:
        english = set(read_dict(HUGE))
        spoken = set()
        with open(SPOKEN_DICTIONARY, encoding="utf-8", errors="replace") as f:
            for line in f:  # "word pronunciation", a second pronunciation as "word(2) ..."
                w = line.split(" ", 1)[0].split("(", 1)[0].lower()
                if len(w) > 1 and w not in prior and w not in english and WORD_RE.fullmatch(w):
                    spoken.add(w)
        for w in sorted(spoken, key=lambda w: (len(w), w))[:max(0, language.most_words - len(prior))]:
            prior[w] = FOREIGN_NAME_WORD_PRIOR
            name_prior.setdefault(w, language.spoken_names)
    # The forms of the spelling dictionaries that the lists lack, as far as the pairs' ids
    # leave room: those the texts use first, then the shortest.
    for source in language.forms:
        forms = {}
        for entry in source.read():
            w = fold(entry)
            if w not in prior and len(w) > 1 and WORD_RE.fullmatch(w):
                forms.setdefault(w, set()).add(entry.lower())
        room = max(0, language.most_words - len(prior))
        for w in sorted(forms, key=lambda w: (counts[w] == 0, len(w), w))[:room]:
            prior[w] = source.prior
            listed[w] |= forms[w]
            if VOWELS & set(w) and not ROMAN_RE.fullmatch(w):
                real.add(w)
    for c in "abcdefghijklmnopqrstuvwxyz":
        if c not in language.one_letter_words:
            prior.pop(c, None)
    # The pairs' entries hold 2^pair_id_bits ids: past that, the longest of the words the texts never
    # use go (German's compounds; a word outside the table is still read by its letters),
    # but never a name that signs a fortune.
    unused = sorted((w for w in prior if counts[w] == 0 and names[w] == 0 and signers[w] == 0),
                    key=lambda w: (-len(w), w))
    for w in unused[:max(0, len(prior) - language.most_words)]:
        del prior[w]
    mass = {w: counts[w] + p for w, p in prior.items()}
    total = sum(mass.values())
    words = sorted(prior, key=lambda w: w.encode())
    ids = {w: i for i, w in enumerate(words)}
    uni = {w: mass[w] / total for w in words}
    logp = [math.log(uni[w]) for w in words]
    name_mass = {w: names.get(w, 0) + name_prior.get(w, 0.0) + 0.01 * mass[w] / total * 1e4 for w in words}
    name_total = sum(name_mass.values())
    name_logp = [math.log(name_mass[w] / name_total) for w in words]
    by_pattern = sorted(range(len(words)), key=lambda i: (pattern(words[i]).encode(), -logp[i], words[i]))

    pair_list = []
    for (a, b), c in pairs.items():
        if c >= 1 and a in ids and b in ids:
            bonus = math.log(TEXT_PAIR_LAMBDA * c / mass[a] + (1 - TEXT_PAIR_LAMBDA) * uni[b]) - math.log(uni[b])
            pair_list.append(((ids[a] << 32) | ids[b], bonus))
    pair_list.sort()
    pair_miss = [math.log(1 - TEXT_PAIR_LAMBDA)] * len(words)
    part_count = sum(c for (a, _), c in edges.items() if a == "<")
    start_bonus = [math.log(EDGE_LAMBDA * edges[("<", w)] / part_count + (1 - EDGE_LAMBDA) * uni[w]) - math.log(uni[w])
                   for w in words]
    end_bonus = [math.log(EDGE_LAMBDA * edges[(w, ">")] / part_count + (1 - EDGE_LAMBDA) * uni[w]) - math.log(uni[w])
                 for w in words]
    # A word's accents: the one spelling the lists give it, else the one the texts give it.
    accents = {}
    for w in words:
        spellings = listed.get(w) or set(spelt.get(w, {}))
        if len(spellings) == 1 and next(iter(spellings)) != w:
            accents[w] = next(iter(spellings))

    letters = "abcdefghijklmnopqrstuvwxyz "
    context = collections.Counter()
    for g, c in grams.items():
        context[g[:3]] += c
    quad = []
    for i in range(27 ** 4):
        g = "".join(letters[(i // 27 ** k) % 27] for k in (3, 2, 1, 0))
        p = (grams.get(g, 0) + 0.01) / (context.get(g[:3], 0) + 0.27)
        quad.append(min(65535, int(round(-math.log(p) * 256))))

    pool = bytearray()
    offsets = []
    for w in words:
        offsets.append(len(pool))
        pool += w.encode()
    offsets.append(len(pool))
    out = bytearray()
    if len(words) > 1 << language.pair_id_bits:
        raise SystemExit("too many words for the pairs' entries")
    out += struct.pack("<IIIII", len(words), len(pool), len(pair_list), 0, language.pair_id_bits)
    out += struct.pack("<%dI" % len(offsets), *offsets)
    out += struct.pack("<%df" % len(logp), *logp)
    out += struct.pack("<%df" % len(name_logp), *name_logp)
    out += struct.pack("<%dI" % len(by_pattern), *by_pattern)
    pair_start = [0] * (len(words) + 1)
    for key, _ in pair_list:
        pair_start[(key >> 32) + 1] += 1
    for i in range(len(words)):
        pair_start[i + 1] += pair_start[i]
    out += struct.pack("<%dI" % len(pair_start), *pair_start)
    out += struct.pack("<%dI" % len(pair_list),
                       *(pair_entry(key & 0xFFFFFFFF, b, language.pair_id_bits) for key, b in pair_list))
    out += struct.pack("<%df" % len(pair_miss), *pair_miss)
    out += struct.pack("<%df" % len(start_bonus), *start_bonus)
    out += struct.pack("<%df" % len(end_bonus), *end_bonus)
    initial_total = sum(initials.values()) + 26
    out += struct.pack("<26f", *(math.log((initials[c] + 1) / initial_total) for c in "abcdefghijklmnopqrstuvwxyz"))
    abbreviation_total = sum(abbreviations.values()) + 26
    out += struct.pack("<26f", *(math.log((abbreviations[c] + 1) / abbreviation_total) for c in "abcdefghijklmnopqrstuvwxyz"))
    out += struct.pack("<%dH" % len(quad), *quad)
    out += pool
    out += bytes(1 if w in real else 0 for w in words)
    quotations = foreign_held_out_quotations(language)
    out += trailing_sections(len(out), words, accents, letter_log_probabilities(pattern_counts), quotations,
                             pattern_counts, pattern_pairs)
    print(f"{language.name}: {len(words)} words ({sum(1 for w in words if w in real)} real, {len(accents)} with accents), "
          f"{len(pair_list)} word pairs, {len(quotations)} held-out quotations, {len(out)} bytes", file=sys.stderr)
    return bytes(out)


# ---- the header: what the table was made from, and whether that is what is installed ----

def installed_versions(packages=PACKAGES):
    """{package: version} of those of `packages` that dpkg reports installed."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${db:Status-Abbrev}\t${Version}\n", *packages],
                            capture_output=True, text=True)
    versions = {}
    for line in result.stdout.splitlines():
        name, status, version = line.split("\t")
        if status.startswith("ii"):
            versions[name.split(":")[0]] = version
    return versions


def generator_digest(sources=GENERATOR_SOURCES):
    digest = hashlib.sha256()
    for path in sources:
        with open(path, "rb") as f:
            digest.update(f.read())
    return digest.hexdigest()


def table(body, versions, generator, packages=PACKAGES):
    """The table file's bytes: the header recording `generator` (a digest of the script's
    sources) and the `packages`' `versions`, then the body with its checksum."""
    lines = ["generator sha256 " + generator]
    lines += ["package %s %s" % (name, versions[name]) for name in packages]
    lines.append("checksum sha256 " + hashlib.sha256(body).hexdigest())
    text = "".join(line + "\n" for line in lines).encode("ascii")
    body_offset = (12 + len(text) + 7) // 8 * 8
    return b"WLNG" + struct.pack("<II", VERSION, body_offset) + text + b"\0" * (body_offset - 12 - len(text)) + body


def read_header(data):
    """(generator digest, {package: version}, checksum, body) of a table's bytes; None when
    they are no table of this version."""
    if len(data) < 12 or data[:4] != b"WLNG":
        return None
    version, body_offset = struct.unpack_from("<II", data, 4)
    if version != VERSION or body_offset % 8 or not 12 <= body_offset <= len(data):
        return None
    generator, packages, checksum = None, {}, None
    for line in data[12:body_offset].rstrip(b"\0").decode("ascii", "replace").splitlines():
        fields = line.split(" ")
        if fields[:2] == ["generator", "sha256"] and len(fields) == 3:
            generator = fields[2]
        elif fields[0] == "package" and len(fields) == 3:
            packages[fields[1]] = fields[2]
        elif fields[:2] == ["checksum", "sha256"] and len(fields) == 3:
            checksum = fields[2]
        else:
            return None
    if generator is None or checksum is None:
        return None
    return generator, packages, checksum, data[body_offset:]


def stale_reasons(path, versions, generator, packages=PACKAGES):
    """Why the table at `path` is not the one this generator makes from the packages
    installed (`versions`, from installed_versions()); empty when it is."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return ["it is missing"]
    header = read_header(data)
    if header is None:
        return ["it is no language table of version %d" % VERSION]
    made_by, made_from, checksum, body = header
    reasons = []
    if made_by != generator:
        reasons.append("another version of the generator made it")
    for name in packages:
        if name not in versions:
            reasons.append("%s is not installed" % name)
        elif made_from.get(name) != versions[name]:
            reasons.append("it was made from %s %s, and %s %s is installed"
                           % (name, made_from.get(name, "(none)"), name, versions[name]))
    for name in sorted(set(made_from) - set(packages)):
        reasons.append("it was made from %s, which it no longer reads" % name)
    if hashlib.sha256(body).hexdigest() != checksum:
        reasons.append("its checksum does not match its contents")
    return reasons


def write_atomically(path, data):
    """Replaces `path` with a new file, so that a program that has the old one mapped keeps
    reading the old bytes."""
    folder = os.path.dirname(os.path.abspath(path))
    with tempfile.NamedTemporaryFile(dir=folder, prefix=".new-", delete=False) as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.chmod(f.name, 0o644)
    os.replace(f.name, path)


def required_versions(packages=PACKAGES):
    """The installed packages' versions; exits with a word on how to install them when some
    are missing."""
    if shutil.which("dpkg-query") is None:
        raise SystemExit("make_language.py: dpkg-query is missing: the table is made from Debian packages")
    versions = installed_versions(packages)
    missing = [name for name in packages if name not in versions]
    if missing:
        raise SystemExit("make_language.py: the table is made from Debian packages that are not installed: %s "
                         "(scripts/install-deps.sh installs them)" % " ".join(missing))
    return versions


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    modes = parser.add_mutually_exclusive_group()
    modes.add_argument("--if-stale", action="store_true", help="make the table only when it is out of date")
    modes.add_argument("--verify", action="store_true", help="exit 1 when the table is out of date (from its header)")
    modes.add_argument("--check", action="store_true", help="exit 1 when the table differs from a new one")
    modes.add_argument("--quotations", type=int, metavar="N")
    parser.add_argument("--language", default="en", choices=["en", *FOREIGN],
                        help="the language of the table (default: en, English)")
    parser.add_argument("--output", help="the table file (default: build/language/english.wlng, german.wlng, ...)")
    args = parser.parse_args()
    foreign = FOREIGN.get(args.language)
    packages = foreign.packages if foreign else PACKAGES
    if args.output is None:
        args.output = os.path.join(os.path.dirname(OUTPUT), foreign.file) if foreign else OUTPUT
    make = (lambda: build_foreign(foreign)) if foreign else build
    if args.quotations is not None:
        # Half with an attribution, half without, in the order of their checksums.
        if foreign:
            found = foreign_held_out_quotations(foreign)
        else:
            found = sorted({q for _, text in fortunes() if held_out(text) for q in [quotation(text)] if q},
                           key=lambda q: (zlib.crc32(q.encode()), q))
        signed = [q for q in found if " -- " in q]
        unsigned = [q for q in found if " -- " not in q]
        chosen = []
        for pair in zip(signed, unsigned):
            chosen.extend(pair)
        rest = signed[len(unsigned):] + unsigned[len(signed):]  # the longer list's rest, when one runs out
        for q in (chosen + rest)[:args.quotations]:
            print(q)
        return 0
    if args.verify:
        if shutil.which("dpkg-query") is None:
            print("make_language.py: dpkg-query is missing; the table's packages are not checked", file=sys.stderr)
            return 77
        reasons = stale_reasons(args.output, installed_versions(packages), generator_digest(), packages)
        if reasons:
            print("%s is out of date: %s; rebuild it (cmake --build build/default, or tools/solver/make_language.py)"
                  % (args.output, "; ".join(reasons)), file=sys.stderr)
            return 1
        return 0
    versions = required_versions(packages)
    generator = generator_digest()
    if args.check:
        try:
            with open(args.output, "rb") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if table(make(), versions, generator, packages) != current:
            print(f"{args.output} is out of date (or missing)", file=sys.stderr)
            return 1
        return 0
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    # One maker of a table at a time: the builds of every preset share the file.
    with open(os.path.abspath(args.output) + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if args.if_stale:
            reasons = stale_reasons(args.output, versions, generator, packages)
            if not reasons:
                return 0
            print("%s: made anew (%s): %s" % (args.output, "a minute or so" if foreign else "about 2 minutes",
                                              "; ".join(reasons)), file=sys.stderr)
        write_atomically(args.output, table(make(), versions, generator, packages))
    return 0


if __name__ == "__main__":
    sys.exit(main())
