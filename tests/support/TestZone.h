#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// Runs a test in a given time zone and puts the process's zone back afterwards.
class TTestZone
{
public:
    explicit TTestZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_hadZone = true;
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TTestZone()
    {
        if (m_hadZone)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TTestZone(const TTestZone&) = delete;
    TTestZone& operator=(const TTestZone&) = delete;

private:
    bool m_hadZone = false;
    std::string m_old;
};
