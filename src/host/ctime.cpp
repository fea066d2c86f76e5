// CTime: seconds since 1970 read and written in local time.
#include "host/ctime.h"

// Converts between local calendar fields and a time_t. The getters each convert afresh through
// Local, then undo tm's offsets: years from 1900, months and weekdays from 0.
CTime::CTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    time_t v = mktime(&t);
    // mktime carries excess fields over, so 31 April becomes 1 May; 0 stands for a time it cannot
    // represent.
    m_time = v == static_cast<time_t>(-1) ? 0 : v;
}

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

struct tm CTime::Local() const
{
    struct tm t = {};
    localtime_r(&m_time, &t);
    return t;
}

int CTime::GetYear() const { return Local().tm_year + 1900; }
int CTime::GetMonth() const { return Local().tm_mon + 1; }
int CTime::GetDay() const { return Local().tm_mday; }
int CTime::GetHour() const { return Local().tm_hour; }
int CTime::GetMinute() const { return Local().tm_min; }
int CTime::GetSecond() const { return Local().tm_sec; }
int CTime::GetDayOfWeek() const { return Local().tm_wday + 1; }

CString CTime::Format(const char* pattern) const
{
    struct tm t = Local();
    char buf[256];
    // strftime returns 0 when the result and its terminator exceed the buffer, which gives an
    // empty string.
    size_t n = strftime(buf, sizeof buf, pattern, &t);
    return CString(buf, n);
}
