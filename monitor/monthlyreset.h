// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "core/linefile.h"
#include "platform/files.h"

namespace zimo {

// The calendar position of a monthly check.
struct CheckDate {
    int day = 1;
    int month = 1;
    int year = 0; // 0: not known
};

// Whether the totals reset on resetday (0 = never) is due between the last check and
// today. The year counts only when both checks know it, so a program left alone for
// exactly a year still resets.
bool ResetDue(int resetday, const CheckDate& last, const CheckDate& today);

// The new month's telephone total: the highest flat-rate fee among all services.
int TelephoneFloor(const Lines& services);
// The new month's provider total: the sum of all services' fixed charges.
std::int64_t ProviderFloor(const Lines& services);

// One bill log line: "date,teltime,12:34:56,4560".
std::string BillLogLine(const std::string& date, const char* kind, long long seconds,
                        long long yen);

// The lines of closed months that the bill log could not take yet, and how much of the
// running totals they account for. A month's totals are taken off only once its line is
// in the log, so a log that cannot be written loses no month and logs none twice.
struct PendingBill {
    Lines lines;
    std::int64_t closedseconds = 0; // the running time at the last close
    std::int64_t closedyen = 0;     // the running charge at the last close
    // Read from the profile: a run stopped after writing the log and before saving its
    // profile left the lines waiting, though the log has them.
    bool maybelogged = false;
    bool empty() const { return lines.empty(); }
};

struct BillTotals {
    std::int64_t seconds = 0;
    std::int64_t yen = 0;
};

// One kind's waiting months, the running totals they are part of, and the floor the new
// month starts from.
struct BillAccount {
    PendingBill& pending;
    BillTotals& running;
    std::int64_t floor = 0;
};

// Closes the month at the running totals: its line joins those still waiting. A month
// that closes while an earlier one waits holds what came after that one, on top of the
// floor it would have started from.
void CloseMonth(PendingBill& pending, const std::string& date, const char* kind, BillTotals running,
                std::int64_t floor);

// How much of lines (whole lines, each ended by CR LF) the log already ends with, begun
// on a line of its own: all of them when a run stopped before it saved its profile, their
// first part when a kill cut the append short, none otherwise. logend: the log's last
// lines.size() + 1 bytes, or the whole log when it is shorter.
std::size_t LoggedPart(const std::string& logend, const std::string& lines);

// Adds the waiting lines of both kinds, the telephone's first, at the end of the log in
// one write. Once they are in the log, each kind's totals start again from its floor with
// what came after its last close, and nothing waits any more. The log is never read nor
// rewritten, whatever its size or its bytes: a write that fails is taken back, and the
// next lines go on a line of their own. Lines that may be logged already (read from the
// profile) are not written again as far as the log ends with them, so that a run killed
// during the append has its cut line finished; only that many bytes of the log are read.
WriteError FlushPendingBills(const std::string& logpath, BillAccount tel, BillAccount provider);

// Today's date in the locale's short format, with no "," to shift the log's fields.
std::string BillLogDate(int year, int month, int day);

} // namespace zimo
