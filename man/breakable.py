#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Copies a manual page, marking where a line may break inside Japanese text.

groff breaks lines only at spaces, and Japanese has none between its words: a line of
it would run on past the terminal's edge. \\: lets groff break between two characters
without a hyphen. It goes between two characters of which one is wide, except before
the marks that may not begin a line and after those that may not end one, and never
into a comment. A line break of the source after a wide character would be a space:
the two lines are joined there instead. Usage: breakable.py SOURCE TARGET
"""
import sys

NO_LINE_START = set("、。，．）」』】〕〉》！？：；ー・…ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々)]},.:;!?")
NO_LINE_END = set("（「『【〔〈《([{")


def wide(c):
    return ord(c) >= 0x2E80


# Never beside a quote, which may delimit a macro's argument, nor after an escape's
# backslash.
def may_break(before, after):
    return (wide(before) or wide(after)) and before not in '\\"' and after != '"' \
        and before not in NO_LINE_END and after not in NO_LINE_START \
        and not before.isspace() and not after.isspace()


def text(line):
    return line != "" and line[0] not in ".'"


def breakable(line, following):
    if line.startswith('.\\"') or line.startswith("'\\\""):
        return line
    out = []
    for i, c in enumerate(line):
        if i > 0 and may_break(line[i - 1], c):
            out.append("\\:")
        out.append(c)
    if text(line) and text(following) and wide(line[-1]):
        out.append("\\:\\c" if may_break(line[-1], following[0]) else "\\c")
    return "".join(out)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    with open(target, "w", encoding="utf-8") as f:
        following = lines[1:] + [""]
        f.write("\n".join(breakable(a, b) for a, b in zip(lines, following)))


if __name__ == "__main__":
    main()
