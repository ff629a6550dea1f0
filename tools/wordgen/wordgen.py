#!/usr/bin/env python3
"""Builds the word engine's data from Debian's word lists (run from the repository root):

    assets/words/dictionary.txt    headwords with meanings: "word,N" then N meaning lines
    assets/words/common_words.txt  common words, one per line
    assets/words/categories.txt    "@Name" lines, each followed by its words
    assets/words/LICENSE-*.txt     the notices of the lists the data comes from

Sources (apt-get install wbritish scowl wordnet-base):
    /usr/share/dict/british-english        headwords (SCOWL size 50, British spelling)
    /usr/share/dict/scowl/*-words.{10,20}  common words (SCOWL levels 10 and 20)
    /usr/share/wordnet/                    meanings and the noun classes of the categories

Only plain lower-case a to z words are kept, so the lists hold no proper nouns, possessives or
accented letters and a word's length in bytes is its length in letters.
"""
import argparse
import hashlib
import os
import re
import shutil
import sys

DICT = "/usr/share/dict/british-english"
SCOWL = "/usr/share/dict/scowl"
WORDNET = "/usr/share/wordnet"
OUT = "assets/words"

MIN_LETTERS, MAX_LETTERS = 3, 9
COMMON_LEVELS = (10, 20)
COMMON_SPELLINGS = ("english", "british")
MAX_MEANINGS = 2          # glosses kept per word, in WordNet's sense order
MAX_INFLECTED_MEANINGS = 1  # an inflected form ("cats") repeats its base's glosses: fewer of them
MAX_MEANING_CHARS = 100   # a longer gloss is cut at its last word boundary before this
CATEGORY_MAX_LETTERS = 10
CATEGORY_FAMILIAR_LEVEL = 35   # category words come from SCOWL levels up to this one
CATEGORY_MAX_WORDS = 120
# WordNet noun classes (lexicographer files) and the category each becomes.
CATEGORIES = [
    ("noun.animal", "Animals"),
    ("noun.food", "Food"),
    ("noun.plant", "Plants"),
    ("noun.body", "Body"),
    ("noun.artifact", "Things"),
    ("noun.feeling", "Feelings"),
    ("noun.time", "Time"),
    ("noun.substance", "Materials"),
    ("noun.shape", "Shapes"),
    ("noun.phenomenon", "Nature"),
]
LEXNAMES = {
    "noun.animal": 5, "noun.artifact": 6, "noun.body": 8, "noun.feeling": 12, "noun.food": 13,
    "noun.phenomenon": 19, "noun.plant": 20, "noun.shape": 25, "noun.substance": 27, "noun.time": 28,
}
POS = ("noun", "verb", "adj", "adv")
# WordNet's detachment rules: an inflected form and the ending its base form has instead.
DETACH = {
    "noun": [("s", ""), ("ses", "s"), ("xes", "x"), ("zes", "z"), ("ches", "ch"), ("shes", "sh"),
             ("men", "man"), ("ies", "y")],
    "verb": [("s", ""), ("ies", "y"), ("es", "e"), ("es", ""), ("ed", "e"), ("ed", ""), ("ing", "e"), ("ing", "")],
    "adj": [("er", ""), ("est", ""), ("er", "e"), ("est", "e")],
    "adv": [],
}
WORD = re.compile(r"^[a-z]+$")
# Two words the project keeps out of its lists, named by their SHA-256 so that this file does not
# spell them either. The one gloss that uses one ("... without <word>") says "without saying which".
LEFT_OUT_SHA256 = {
    "d4f02eaafd1a9e9de7d10972ca8e47fa7a985825c3c9c1e249c72683cb3e4f19",
    "83ae2f5a38db4ea1ec02e0210a84469fdc50dafe1b6a08a6d0904027baf6f32e",
}
WITHOUT_WORD = re.compile(r"\bwithout ([a-z]+)\b")


def left_out(word):
    return hashlib.sha256(word.encode()).hexdigest() in LEFT_OUT_SHA256


def read_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\n") for line in f]


def headwords():
    return sorted({w for w in read_lines(DICT)
                   if WORD.match(w) and MIN_LETTERS <= len(w) <= MAX_LETTERS and not left_out(w)})


def scowl_words(levels, spellings=COMMON_SPELLINGS):
    out = set()
    for level in levels:
        for spelling in spellings:
            path = os.path.join(SCOWL, f"{spelling}-words.{level}")
            if os.path.exists(path):
                out.update(w for w in read_lines(path) if WORD.match(w) and not left_out(w))
    return out


def clean_gloss(gloss):
    """The first definition of a gloss: later ones, examples in quotes and blanks dropped."""
    gloss = gloss.split('"')[0].split(";")[0].strip()
    gloss = "".join(c for c in gloss if 32 <= ord(c) < 127)
    gloss = WITHOUT_WORD.sub(lambda m: "without saying which" if left_out(m.group(1)) else m.group(0), gloss)
    if len(gloss) > MAX_MEANING_CHARS:
        gloss = gloss[:MAX_MEANING_CHARS].rsplit(" ", 1)[0].rstrip(",;:") + "..."
    return gloss


def read_wordnet():
    """Glosses by synset, lemma -> synsets per part of speech, exceptions, noun classes."""
    glosses, lexfile = {}, {}
    for pos in POS:
        for line in read_lines(os.path.join(WORDNET, "data." + pos)):
            if line.startswith("  ") or "|" not in line:
                continue
            head, gloss = line.split("|", 1)
            fields = head.split()
            glosses[(pos, fields[0])] = clean_gloss(gloss)
            lexfile[(pos, fields[0])] = int(fields[1])
    index = {pos: {} for pos in POS}
    for pos in POS:
        for line in read_lines(os.path.join(WORDNET, "index." + pos)):
            if line.startswith("  "):
                continue
            fields = line.split()
            count = int(fields[2])
            index[pos][fields[0]] = fields[-count:]
    exceptions = {pos: {} for pos in POS}
    for pos in POS:
        for line in read_lines(os.path.join(WORDNET, pos + ".exc")):
            fields = line.split()
            if len(fields) >= 2:
                exceptions[pos].setdefault(fields[0], fields[1])
    return glosses, lexfile, index, exceptions


def base_forms(word, pos, index, exceptions):
    if word in index[pos]:
        return [word]
    if word in exceptions[pos] and exceptions[pos][word] in index[pos]:
        return [exceptions[pos][word]]
    out = []
    for ending, replacement in DETACH[pos]:
        if word.endswith(ending):
            base = word[: len(word) - len(ending)] + replacement
            if base in index[pos] and base not in out:
                out.append(base)
    return out


def meanings(word, wn):
    glosses, _, index, exceptions = wn
    out = []
    inflected = not any(word in index[pos] for pos in POS)
    limit = MAX_INFLECTED_MEANINGS if inflected else MAX_MEANINGS
    for pos in POS:
        for base in base_forms(word, pos, index, exceptions):
            for offset in index[pos][base]:
                gloss = glosses.get((pos, offset))
                if gloss and gloss not in out:
                    out.append(gloss)
                if len(out) >= limit:
                    return out
    return out


def categories(wn):
    glosses, lexfile, index, _ = wn
    familiar = scowl_words((10, 20, 35))
    out = []
    for lexname, title in CATEGORIES:
        number = LEXNAMES[lexname]
        words = []
        for word in sorted(familiar):
            if not (MIN_LETTERS <= len(word) <= CATEGORY_MAX_LETTERS) or word not in index["noun"]:
                continue
            # A word belongs where its most common noun sense lies, so "cat" is an animal only.
            first = index["noun"][word][0]
            if lexfile.get(("noun", first)) == number:
                words.append(word)
        # An even spread over the alphabet rather than the first words of it.
        if len(words) > CATEGORY_MAX_WORDS:
            step = len(words) / CATEGORY_MAX_WORDS
            words = [words[int(i * step)] for i in range(CATEGORY_MAX_WORDS)]
        out.append((title, words))
    return out


def write(path, text):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=OUT)
    args = parser.parse_args()
    for needed in (DICT, SCOWL, WORDNET):
        if not os.path.exists(needed):
            sys.exit(f"wordgen: {needed} is missing (apt-get install wbritish scowl wordnet-base)")
    os.makedirs(args.out, exist_ok=True)
    wn = read_wordnet()

    lines, with_meaning, heads = [], 0, headwords()
    for word in heads:
        found = meanings(word, wn)
        with_meaning += bool(found)
        lines.append(f"{word},{len(found)}")
        lines.extend(found)
    write(os.path.join(args.out, "dictionary.txt"), "\n".join(lines) + "\n")

    common = sorted(scowl_words(COMMON_LEVELS))
    write(os.path.join(args.out, "common_words.txt"), "\n".join(common) + "\n")

    cats = categories(wn)
    text = "".join(f"@{title}\n" + "".join(w + "\n" for w in words) for title, words in cats)
    write(os.path.join(args.out, "categories.txt"), text)

    shutil.copyfile("/usr/share/doc/scowl/copyright", os.path.join(args.out, "LICENSE-SCOWL.txt"))
    shutil.copyfile("/usr/share/doc/wordnet-base/copyright", os.path.join(args.out, "LICENSE-WordNet.txt"))
    print(f"wordgen: {len(heads)} headwords ({with_meaning} with meanings), {len(common)} common words, "
          f"{len(cats)} categories ({sum(len(w) for _, w in cats)} words)")


if __name__ == "__main__":
    main()
