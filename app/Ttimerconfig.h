#pragma once

// The timer of a project: whether it is switched on when the project is opened, and its interval.
struct TTimerConfig
{
    bool EnableStartUp = false;
    // seconds; the timer itself keeps it in range
    int Second = 600;

    bool operator==(const TTimerConfig&) const = default;
};
