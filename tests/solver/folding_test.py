"""How the other languages' tables fold their texts: letters with accents to the base
letters (the newspapers' convention), the typographic marks to what a board holds, and
which fortunes count as quotations."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "solver"))
import make_language  # noqa: E402


class Folding(unittest.TestCase):
    def test_letters_lose_their_accents(self):
        cases = {
            "Größe": "grosse",
            "Ärger über Öl": "arger uber ol",
            "año, pingüino": "ano, pinguino",
            "perché è così": "perche e cosi",
            "coração não": "coracao nao",
            "Œuvre, Æsop, Søren": "oeuvre, aesop, soren",
            "STRASSE ẞ": "strasse ss",
        }
        for text, folded in cases.items():
            with self.subTest(text=text):
                self.assertEqual(make_language.fold(text), folded)

    def test_marks_become_ascii_and_the_rest_stays(self):
        self.assertEqual(make_language.fold("„Ja“ – «sí» ‘no’…"), '"ja" - "si" \'no\'...')
        self.assertEqual(make_language.fold("¿Qué? ¡Ya!"), "que? ya!")
        self.assertEqual(make_language.fold("Ωmega"), "ωmega")  # no base letter a-z: kept, and refused below

    def test_a_quotation_is_folded_or_refused(self):
        self.assertEqual(make_language.foreign_quotation("Übung macht den Meister.\n\t\t-- Sprichwort"),
                         "ubung macht den meister. -- sprichwort")
        self.assertIsNone(make_language.foreign_quotation("Das Ωmega ist der letzte Buchstabe des Alphabets."))


class MoreTexts(unittest.TestCase):
    """Which fortunes of a second package a language's statistics read."""

    def test_a_held_out_saying_is_found_however_it_is_laid_out_or_signed(self):
        held_out = ["o amor e cego, mas o casamento devolve a visao. -- anonimo", "sim ou nao? -- eu"]
        sayings = {make_language.body_letters(q) for q in held_out}
        cases = [
            ("O amor é cego,\nmas o casamento devolve a visão.\n\t\t-- Anônimo", True),
            ("O AMOR E CEGO... MAS O CASAMENTO DEVOLVE A VISAO!", True),
            ("Dizem que o amor é cego, mas o casamento devolve a visão.\n\t-- Outro", True),  # holds it
            ("O amor é cego, mas o casamento", True),  # held in it
            ("O amor é surdo, mas o casamento devolve a visão.", False),
            ("Sim ou não?", True),  # short: only the same letters
            ("Sim ou não? Talvez.", False),
            ("ou", False),
        ]
        for fortune, same in cases:
            with self.subTest(fortune=fortune):
                self.assertEqual(make_language.same_saying(make_language.body_letters(fortune), sayings), same)

    def test_a_fortune_in_another_language_is_no_texts_of_this_one(self):
        words = {"o", "computador", "surgiu", "para", "resolver", "problemas", "que", "antes", "nao", "existiam", "e"}
        cases = [
            ("O computador surgiu para resolver problemas que antes não existiam.", True),
            ("O computador surgiu para resolver problemas.\n\t\t-- Bill Gates, 1981", True),  # the name is no word
            ("Hyperlinks are the GOTOs of the '90s.", False),
            ("O computador surgiu para resolver the problems.", False),  # 5 of 7
            ("640K!", False),
        ]
        for fortune, kept in cases:
            with self.subTest(fortune=fortune):
                self.assertEqual(make_language.reads_as_listed(fortune, words), kept)


if __name__ == "__main__":
    unittest.main()
