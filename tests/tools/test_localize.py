#!/usr/bin/env python3
# The scene generator's localisation pass: captions become string ids by their English text, a
# caption without a string stops the generation naming it, non-words stay, and texts get room.
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "scenes"))
import localize  # noqa: E402

TABLE = """<?xml version="1.0" encoding="utf-8"?>
<localization>
  <languages><language code="en_UK" name="English"/><language code="fr_FR" name="French"/></languages>
  <strings>
    <!-- a comment among the strings -->
    <string id="Home" text="Home"><text language="French" value="Accueil"/></string>
    <string id="rules" text="One line.\\nAnother line here."><text language="French" value="Une.\\nDeux."/></string>
  </strings>
</localization>
"""


def text(name, value):
    return {"name": name, "components": [{"type": "CBaseBitmapFont", "m_Settings": {"m_UnmodifiedText": value}}]}


def scene(*objects):
    return {"objects": [{"name": "Managers", "children": [
        {"name": "Localization", "components": [{"type": "CLocalization"}]}]}] + list(objects)}


def settings(s, path):
    node = {"children": s["objects"]}
    for name in path.split("/"):
        node = next(o for o in node["children"] if o["name"] == name)
    return node["components"][0]["m_Settings"]


class LocalizePass(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.table = os.path.join(self.dir.name, "strings.xml")
        with open(self.table, "w") as f:
            f.write(TABLE)

    def tearDown(self):
        self.dir.cleanup()

    def run_pass(self, s):
        return localize.localize(s, self.table)

    def test_captions_become_ids_and_non_words_stay(self):
        s = scene(text("A", "Home"), text("B", "One line.|Another|line here."), text("C", "0m 00s"),
                  text("D", "x2"), text("E", ""), text("F", "@home"))
        self.run_pass(s)
        self.assertEqual(settings(s, "A")["m_UnmodifiedText"], "@Home")
        self.assertEqual(settings(s, "B")["m_UnmodifiedText"], "@rules")  # wrapped English still matches
        for name, value in (("C", "0m 00s"), ("D", "x2"), ("E", ""), ("F", "@home")):
            self.assertEqual(settings(s, name)["m_UnmodifiedText"], value)

    def test_a_caption_without_a_string_fails_naming_it_and_its_object(self):
        s = scene({"name": "Shell", "children": [text("Countdown", "Get ready"), text("Id", "@nosuch")]})
        with self.assertRaises(SystemExit) as raised:
            self.run_pass(s)
        message = str(raised.exception)
        self.assertIn('"Get ready"  (Shell/Countdown)', message)
        self.assertIn("@nosuch names no string  (Shell/Id)", message)

    def test_a_buttons_label_and_a_dialogs_heading_fit_their_boxes(self):
        button = {"name": "Ok", "components": [{"type": "CSprite", "m_ButtonData": {},
                                                "m_Misc": {"m_AddToSize": [400, 100]}}],
                  "children": [text("Label", "Home")]}
        panel = {"name": "Panel", "components": [{"type": "CSprite", "m_Misc": {"m_AddToSize": [800, 600]}}]}
        s = scene({"name": "Dialog", "children": [panel, text("Heading", "Home"), button]})
        self.run_pass(s)
        label, heading = settings(s, "Dialog/Ok/Label"), settings(s, "Dialog/Heading")
        self.assertTrue(label["m_ScaleToFit"])
        self.assertEqual(label["m_MaxWordWrapWidth"], round(400 * (1 - 2 * localize.BUTTON_MARGIN)))
        self.assertEqual(heading["m_MaxWordWrapWidth"], 800 - 2 * localize.PANEL_MARGIN)

    def test_the_localisation_lists_every_per_language_group(self):
        s = scene({"name": "Row", "components": [{"type": "CLocalizedObjects", "m_Groups": []}]})
        self.run_pass(s)
        loc = s["objects"][0]["children"][0]["components"][0]
        self.assertEqual(loc["m_LocalizedObjectComps"], [{"object": "Row", "component": "CLocalizedObjects"}])


if __name__ == "__main__":
    unittest.main()
