// CTime: a date and time in whole seconds, shown in local time.
#pragma once

#include <ctime>

#include "host/cstring.h"

class CTime {
public:
    CTime() = default;
    explicit CTime(time_t t) : m_time(t) {}
    // Local time; values out of range give time 0.
    CTime(int year, int month, int day, int hour, int minute, int second);

    static CTime GetCurrentTime();
    time_t GetTime() const { return m_time; }

    int GetYear() const;
    int GetMonth() const;      // 1..12
    int GetDay() const;        // 1..31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    // strftime patterns, for example "%d/%m/%Y %H:%M:%S".
    CString Format(const char* pattern) const;

    friend bool operator==(const CTime&, const CTime&) = default;
    friend auto operator<=>(const CTime& a, const CTime& b) { return a.m_time <=> b.m_time; }

private:
    struct tm Local() const;
    time_t m_time = 0;
};
