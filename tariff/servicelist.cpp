// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/servicelist.h"

#include <QCollator>
#include <QString>
#include <algorithm>
#include <optional>

#include "platform/secretmemory.h"
#include "tariff/scrambler.h"
#include "tariff/serviceelement.h"

namespace zimo {

// Keeps a list of service lines in memory as plain text and on disk scrambled. Loading splits the
// stored lines into usable services and damaged ones, and saving writes both groups back, the
// damaged ones last. New lines pass one check of characters and lengths before they enter the
// list, which is then sorted again. Choosing a line parses it and hands its parts to the login and
// tariff targets. The sort builds each locale key once, moves the lines along with their keys and
// puts them back in key order.
void SortServiceLines(Lines& lines) {
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, std::string>> keyed;
    keyed.reserve(lines.size());
    for (auto& line : lines) {
        keyed.emplace_back(QString::fromUtf8(line), std::move(line));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return collator.compare(a.first, b.first) < 0;
    });
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = std::move(keyed[i].second);
        WipeText(keyed[i].first); // the keys are the lines, passwords and all
    }
}

WriteError CheckServiceLine(const std::string& line) {
    // The explicit length 3 is needed: without it the literal would end at its zero byte, and that
    // byte would pass the check.
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return "サービスの設定には改行文字およびヌル文字を使用できません。";
    }
    if (line.size() > kMaxServiceLineBytes) {
        return "サービスの設定は" + std::to_string(kMaxServiceLineBytes) + "バイトまでです。";
    }
    ServiceElement e = ParseServiceElement(line);
    // Declared before the checks below, so that each return from here on wipes the parsed
    // password.
    const WipeOnExit wipe(e.password);
    // The limits count bytes, not characters: at three UTF-8 bytes a kana, 256 bytes hold 85 of
    // them.
    for (const std::string* text : {&e.rasentry, &e.username, &e.password}) {
        if (text->size() > kMaxServiceTextBytes) {
            return "エントリ名、ユーザー名およびパスワードは、それぞれ" +
                   std::to_string(kMaxServiceTextBytes) + "バイトまでです。";
        }
    }
    if (e.telnumber.size() > kMaxTelNumberBytes) {
        return "リダイヤル番号は" + std::to_string(kMaxTelNumberBytes) + "バイトまでです。";
    }
    return {};
}

namespace {

// A stored line longer than that is no service, and is not unscrambled: its 256 exchanges
// a byte would take seconds for a line of a megabyte.
constexpr std::size_t kMaxStoredLineBytes = 4 * kMaxServiceLineBytes;

std::optional<std::string> StoredService(tunscrambler& unscrambler, const std::string& stored) {
    // The line limit is 3 * 256 + 128 + 143 + 16 = 1055 bytes, so a stored line of up to 4220 is
    // still tried.
    if (stored.size() > kMaxStoredLineBytes) {
        return std::nullopt;
    }
    std::optional<std::string> line = unscrambler.WholeLine(stored);
    if (line && line->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return std::nullopt;
    }
    return line;
}

} // namespace

void servicelist::Load() {
    lines_.clear();
    damaged_.clear();
    LineFile stored = ReadLineFile(path_);
    readerror_ = std::move(stored.error);
    tunscrambler unscrambler;
    for (auto& line : stored.lines) {
        if (std::optional<std::string> service = StoredService(unscrambler, line)) {
            lines_.push_back(std::move(*service));
        } else {
            damaged_.push_back(std::move(line));
        }
    }
    Sort();
}

WriteError servicelist::Save() const {
    // After a failed read the list is empty, and writing it would wipe out the file's services.
    if (!readerror_.empty()) {
        return "not saved, to keep the file as it is: " + readerror_;
    }
    Lines stored;
    stored.reserve(lines_.size() + damaged_.size());
    for (const auto& line : lines_) {
        stored.push_back(ScrambleLine(line));
    }
    stored.insert(stored.end(), damaged_.begin(), damaged_.end());
    return WriteLines(path_, stored, FileAccess::OwnerOnly);
}

WriteError servicelist::Append(const std::string& line) {
    if (WriteError e = CheckServiceLine(line)) {
        return e;
    }
    lines_.push_back(line);
    Sort();
    return {};
}

WriteError servicelist::Replace(int index, const std::string& line) {
    // Checked before the deletion, so a refused line leaves the old one in place.
    if (WriteError e = CheckServiceLine(line)) {
        return e;
    }
    // With an index outside the list nothing is removed, and the line is simply added.
    Delete(index);
    return Append(line);
}

void servicelist::Delete(int index) {
    if (index >= 0 && index < count()) {
        lines_.erase(lines_.begin() + index);
    }
}

void servicelist::Select(int index, ServiceLoginTarget& login, ServiceTariffTarget& tariff) {
    currentelementindex_ = (index >= 0 && index < count()) ? index : -1;
    if (currentelementindex_ == -1) {
        // The rest of the last choice stays, so the panels keep their tariff.
        login.SetEntryName({});
    } else {
        ServiceElement e = ParseServiceElement(lines_[currentelementindex_]);
        login.SetEntryName(e.rasentry);
        login.SetUserName(e.username);
        login.SetPassword(e.password);
        WipeText(e.password);
        tariff.SetTelNumber(e.telnumber);
        tariff.SetActiveTariff(e.tariff);
    }
    // Runs for an empty choice too, after the targets have their new values.
    tariff.RefreshPanels();
}

void servicelist::Sort() {
    SortServiceLines(lines_);
}

} // namespace zimo
