#pragma once

// Automation is initialised per thread, as COM is: every thread that reaches an automation object
// initialises first and balances each successful initialisation once it has released its objects.

// 0 when this call initialised the thread, 1 when it was initialised already; both count as success
// and want one CoUninitialize each.
int CoInitialize();
// Balances one successful CoInitialize of the calling thread; does nothing on a thread without one.
void CoUninitialize();
// How many successful initialisations of the calling thread are not balanced yet.
int ComInitializationDepth();

// Initialises the calling thread for its lifetime. Must be destroyed on the thread that made it, after
// every object reference the thread holds has been released.
class TComInitialization
{
public:
    TComInitialization();
    ~TComInitialization();
    TComInitialization(const TComInitialization&) = delete;
    TComInitialization& operator=(const TComInitialization&) = delete;

    bool Succeeded() const noexcept { return m_succeeded; }

private:
    bool m_succeeded;
};
