// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/colordialogex.h"

#include <QColorDialog>
#include <cctype>
#include <cstdio>

namespace zimo {

namespace {

constexpr int kEntries = 16;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOP";

std::string EntryName(int index) {
    return std::string("Color") + kLetters[index];
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The line "name=..." (names compare without case, as the file is edited by hand), or end.
Lines::const_iterator FindEntry(const Lines& lines, const std::string& name) {
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        const std::size_t equals = it->find('=');
        if (equals != std::string::npos && SameName(it->substr(0, equals), name)) {
            return it;
        }
    }
    return lines.end();
}

// One to eight hexadecimal digits, either case; anything else counts as no value.
std::uint32_t ParseHex(const std::string& text) {
    if (text.empty() || text.size() > 8) {
        return tcolordialogex::kMissing;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return tcolordialogex::kMissing;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::string FormatHex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(value));
    return text;
}

void SetEntry(Lines& lines, const std::string& name, std::uint32_t value) {
    const std::string line = name + "=" + FormatHex(value);
    const auto it = FindEntry(lines, name);
    if (it == lines.end()) {
        lines.push_back(line);
    } else {
        lines[static_cast<std::size_t>(it - lines.begin())] = line;
    }
}

// What a kept value shows as in Qt's slot: its low three bytes, so a missing entry
// (FFFFFFFF) shows as white.
QRgb ShownRgb(std::uint32_t kept) {
    return qRgb(static_cast<int>(kept & 0xFF), static_cast<int>((kept >> 8) & 0xFF),
                static_cast<int>((kept >> 16) & 0xFF));
}

QColor ToQColor(tcolor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

tcolor FromQColor(const QColor& color) {
    return MakeColor(color.red(), color.green(), color.blue());
}

bool SameRgb(QRgb a, QRgb b) {
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}

} // namespace

tcolordialogex::tcolordialogex(std::string name, std::string profilefolder)
    : folder_(std::move(profilefolder)), path_(folder_ + "customcolors_" + name) {}

void tcolordialogex::Loaded() {
    // A folder that cannot be made shows up as a failed Save.
    MakeFolders(folder_);
    LineFile file = ReadLineFile(path_);
    lines_ = std::move(file.lines);
    readerror_ = std::move(file.error);
}

WriteError tcolordialogex::Save() const {
    if (!readerror_.empty()) {
        return "not saved, to keep the file as it is: " + readerror_;
    }
    return WriteLines(path_, lines_);
}

std::uint32_t tcolordialogex::CustomColor(int index) const {
    if (index < 0 || index >= kEntries) {
        return kMissing;
    }
    const auto it = FindEntry(lines_, EntryName(index));
    if (it == lines_.end()) {
        return kMissing;
    }
    return ParseHex(it->substr(it->find('=') + 1));
}

void tcolordialogex::SetCustomColor(int index, std::uint32_t value) {
    if (index >= 0 && index < kEntries) {
        SetEntry(lines_, EntryName(index), value);
    }
}

bool tcolordialogex::Execute(QWidget* parent) {
    // Qt's slots are shared by the whole program and change as soon as the user adds a
    // colour, so every run starts from the kept values.
    std::array<QRgb, kEntries> shown{};
    for (int i = 0; i < kEntries; ++i) {
        shown[static_cast<std::size_t>(i)] = ShownRgb(CustomColor(i));
        QColorDialog::setCustomColor(i, QColor(shown[static_cast<std::size_t>(i)]));
    }
    QColorDialog dialog(ToQColor(color_), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) {
        for (int i = 0; i < kEntries; ++i) {
            QColorDialog::setCustomColor(i, QColor(shown[static_cast<std::size_t>(i)]));
        }
        return false;
    }
    color_ = FromQColor(dialog.selectedColor());
    for (int i = 0; i < kEntries; ++i) {
        const QRgb now = QColorDialog::customColor(i).rgb();
        // An untouched slot keeps its exact value: a missing entry stays FFFFFFFF.
        const std::uint32_t value = SameRgb(now, shown[static_cast<std::size_t>(i)])
                                        ? CustomColor(i)
                                        : static_cast<std::uint32_t>(FromQColor(QColor(now)));
        SetCustomColor(i, value);
    }
    return true;
}

} // namespace zimo
