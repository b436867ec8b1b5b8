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


if __name__ == "__main__":
    unittest.main()
