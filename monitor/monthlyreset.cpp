// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/monthlyreset.h"

#include <QDate>
#include <QLocale>
#include <algorithm>

#include "core/text.h"
#include "tariff/serviceelement.h"
#include "tariff/telephonecharge.h"

namespace zimo {

// Decides when the monthly totals reset, works out the floor a new month starts from, and carries
// closed months to the bill log. CloseMonth turns the running totals into a waiting line and notes
// how much of them is accounted for. FlushPendingBills appends the waiting lines, and only after
// that does StartAgain take the closed part off the totals, so an early return on an error leaves
// lines and totals as they were.
bool ResetDue(int r, const CheckDate& last, const CheckDate& today) {
    if (r == 0) {
        return false;
    }
    const bool sameMonth =
        today.month == last.month && (today.year == 0 || last.year == 0 || today.year == last.year);
    if (sameMonth) {
        // With r = 10, a last check on the 9th and one today on the 10th is due; a second check on
        // the 10th has last.day = 10 and is not.
        return last.day < r && r <= today.day;
    }
    // With r = 10, from 5 April to 3 May is due because 10 April was passed; from 15 April to 3
    // May is not.
    return last.day < r || r <= today.day;
}

namespace {

int IntegerField(const std::string& line, int n) {
    int value = 0;
    // A field that does not parse counts as 0, so one bad service line cannot spoil the floors.
    return ParseInt32(FieldOf(line, n), value) ? value : 0;
}

} // namespace

int TelephoneFloor(const Lines& services) {
    int floor = 0;
    for (const auto& line : services) {
        floor = std::max(floor, FlatRateMonthlyFee(IntegerField(line, telfixedchargetype)));
    }
    return floor;
}

std::int64_t ProviderFloor(const Lines& services) {
    std::int64_t sum = 0;
    for (const auto& line : services) {
        sum += IntegerField(line, providerbasiccharge);
    }
    return sum;
}

std::string BillLogLine(const std::string& date, const char* kind, long long seconds,
                        long long yen) {
    const ClockText t = SecondsToClock(seconds);
    return date + "," + kind + "," + t.hours + ":" + t.minutes + ":" + t.seconds + "," +
           std::to_string(yen);
}

void CloseMonth(PendingBill& pending, const std::string& date, const char* kind, BillTotals running,
                std::int64_t floor) {
    const bool first = pending.empty();
    const std::int64_t seconds = running.seconds - (first ? 0 : pending.closedseconds);
    // The first waiting month has its floor in the running charge already. For a later one,
    // running 5000, closed 3000 and floor 1000 give 5000 - 3000 + 1000 = 3000.
    const std::int64_t yen = running.yen - (first ? 0 : pending.closedyen) + (first ? 0 : floor);
    pending.lines.push_back(BillLogLine(date, kind, seconds, yen));
    pending.closedseconds = running.seconds;
    pending.closedyen = running.yen;
}

std::size_t LoggedPart(const std::string& logend, const std::string& lines) {
    const std::string& t = logend;
    // Longest overlap first, so that a shorter chance match cannot hide a fuller one.
    for (std::size_t n = std::min(lines.size(), t.size()); n > 0; --n) {
        const std::size_t at = t.size() - n;
        if (t.compare(at, n, lines, 0, n) == 0 &&
            ((at == 0 && t.size() <= lines.size()) || (at > 0 && t[at - 1] == '\n'))) {
            return n;
        }
    }
    return 0;
}

namespace {

void StartAgain(BillAccount& a) {
    if (a.pending.empty()) {
        return;
    }
    a.running.seconds -= a.pending.closedseconds;
    // The same sum CloseMonth would use for the next waiting line, now made the real total.
    a.running.yen = a.floor + a.running.yen - a.pending.closedyen;
    a.pending = {};
}

} // namespace

WriteError FlushPendingBills(const std::string& logpath, BillAccount tel, BillAccount provider) {
    Lines waiting = tel.pending.lines;
    waiting.insert(waiting.end(), provider.pending.lines.begin(), provider.pending.lines.end());
    if (waiting.empty()) {
        return {};
    }
    const std::string lines = JoinLines(waiting);
    const bool maybelogged = tel.pending.maybelogged || provider.pending.maybelogged;
    std::size_t logged = 0;
    if (maybelogged) {
        const FileContent end = ReadFileTail(logpath, lines.size() + 1);
        if (!end.error.empty()) {
            return "not written, to keep the log as it is: " + end.error;
        }
        logged = LoggedPart(end.text, lines);
    }
    if (logged < lines.size()) {
        // Known now not to be in the log, whether this write works or not.
        tel.pending.maybelogged = provider.pending.maybelogged = false;
        // RightOn continues a line that was cut short; OwnLine starts afresh.
        if (WriteError e = AppendToFile(logpath, lines.substr(logged),
                                        logged > 0 ? AppendAt::RightOn : AppendAt::OwnLine)) {
            return e;
        }
    }
    StartAgain(tel);
    StartAgain(provider);
    return {};
}

std::string BillLogDate(int year, int month, int day) {
    std::string date =
        QLocale().toString(QDate(year, month, day), QLocale::ShortFormat).toStdString();
    std::replace(date.begin(), date.end(), ',', ' ');
    return date;
}

} // namespace zimo
