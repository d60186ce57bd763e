// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/colorproperty.h"

#include <array>
#include <cstdint>

#include "fuzz/property.h"
#include "platform/files.h"
#include "widgets/colordialogex.h"

namespace zimo::fuzz {

namespace {

using Colors = std::array<std::uint32_t, 16>;

// Takes all sixteen entries by value, so the colours of one dialog can still be compared after
// another dialog has rewritten the file.
Colors ColorsOf(const tcolordialogex& dialog) {
    Colors colors{};
    for (int i = 0; i < 16; ++i) {
        colors[static_cast<std::size_t>(i)] = dialog.CustomColor(i);
    }
    return colors;
}

// Loads the dialog's file and compares its colours with expected. The empty text means they are
// equal; after ends the message and names the step that came before.
std::string Loaded(tcolordialogex& dialog, const Colors& expected, const char* after) {
    dialog.Loaded();
    if (ColorsOf(dialog) != expected) {
        return std::string("the custom colours read differently ") + after;
    }
    return {};
}

} // namespace

std::string CustomColorsProperty(const std::string& input, const std::string& folder) {
    tcolordialogex first("fuzz", folder);
    // A WriteError that tests true is a failure and holds its message.
    if (const WriteError e = WriteFileAtomically(first.path(), input)) {
        return "cannot set up the file: " + *e;
    }
    first.Loaded();
    const Colors colors = ColorsOf(first);
    if (const WriteError e = first.Save()) {
        return "the colours cannot be saved: " + *e;
    }
    tcolordialogex second("fuzz", folder);
    if (std::string broken = Loaded(second, colors, "after a save"); !broken.empty()) {
        return broken;
    }
    // Equal colours do not show that every line survived, so the lines are compared too: with
    // those of the first dialog, then with those of the input itself.
    if (second.CustomColors() != first.CustomColors()) {
        return "the file saved as read reads back other lines";
    }
    if (second.CustomColors() != SplitLines(input)) {
        return "the file saved as read lost or changed bytes of its lines";
    }
    for (int i = 0; i < 16; ++i) {
        second.SetCustomColor(i, colors[static_cast<std::size_t>(i)]);
    }
    if (const WriteError e = second.Save()) {
        return "the stored colours cannot be saved: " + *e;
    }
    // The bytes are kept before the third dialog saves, for the comparison at the end.
    const std::string saved = ReadWholeFile(second.path()).value_or("<missing>");
    tcolordialogex third("fuzz", folder);
    if (std::string broken = Loaded(third, colors, "once stored back"); !broken.empty()) {
        return broken;
    }
    // The third dialog repeats what the second did, so a difference now means that storing does
    // not settle after one round.
    for (int i = 0; i < 16; ++i) {
        third.SetCustomColor(i, colors[static_cast<std::size_t>(i)]);
    }
    if (const WriteError e = third.Save()) {
        return "the stored colours cannot be saved again: " + *e;
    }
    if (ReadWholeFile(third.path()).value_or("<missing>") != saved) {
        return "storing the same colours again wrote another file";
    }
    return {};
}

} // namespace zimo::fuzz
