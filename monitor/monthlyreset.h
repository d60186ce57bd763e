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

// Appends a line to the log, rewriting the file atomically. On failure the old log stays.
WriteError AppendBillLog(const std::string& path, const std::string& line);

// Today's date in the locale's short format, with no "," to shift the log's fields.
std::string BillLogDate(int year, int month, int day);

} // namespace zimo
