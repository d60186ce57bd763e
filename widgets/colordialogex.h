// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bitmap/colorref.h"
#include "core/linefile.h"
#include "platform/files.h"

class QWidget;

namespace zimo {

// The colour dialog (Qt's own, not the desktop's) with its sixteen custom colours kept
// between runs in "customcolors_" + name in the profile folder: lines "ColorA=..." to
// "ColorP=..." holding 0x00BBGGRR in upper-case hexadecimal, CR LF.
class tcolordialogex {
public:
    static constexpr std::uint32_t kMissing = 0xFFFFFFFF; // an entry that is not there

    tcolordialogex(std::string name, std::string profilefolder);

    // The owner's loaded step: creates the folder, reads the file when it exists.
    void Loaded();
    // The owner's destruction step: writes every line, creating the file when needed.
    // A file that is there but could not be read is left as it is, and the refusal is
    // the result.
    [[nodiscard]] WriteError Save() const;

    // Runs the dialog modally on the colour last chosen in it; true on OK, with Color
    // the chosen colour and the custom colours taken back. Cancel changes nothing.
    bool Execute(QWidget* parent = nullptr);

    tcolor Color() const { return color_; }
    void SetColor(tcolor value) { color_ = value; }
    // Custom colour 0 to 15 as stored; kMissing when the entry is missing or not
    // hexadecimal.
    std::uint32_t CustomColor(int index) const;
    // Stores custom colour 0 to 15 in its entry, which is added when missing.
    void SetCustomColor(int index, std::uint32_t value);
    const Lines& CustomColors() const { return lines_; }
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    tcolor color_ = 0;
    Lines lines_; // the file's lines as read, entries replaced in place or appended
    std::string readerror_;
};

} // namespace zimo
