/*
 * Counts, per thread, the initialisations still waiting for their uninitialise; the class ties one
 * such pair to a scope.
 */
#include "platform/automation/ComInitialization.h"

namespace {
thread_local int t_depth = 0;
}

int CoInitialize()
{
    return t_depth++ == 0 ? 0 : 1;
}

void CoUninitialize()
{
    // An extra call at zero is ignored, so the next CoInitialize still returns 0.
    if (t_depth > 0)
        --t_depth;
}

int ComInitializationDepth()
{
    return t_depth;
}

TComInitialization::TComInitialization()
    : m_succeeded(CoInitialize() >= 0)
{
}

TComInitialization::~TComInitialization()
{
    if (m_succeeded)
        CoUninitialize();
}
