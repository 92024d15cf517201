/*
 * Keeps the stop tests of a thread as a stack linked through the scopes themselves, so scopes must
 * end in the reverse order of their making.
 */
#include "system/RunCancel.h"

#include <utility>

namespace {
thread_local const TRunCancelScope* t_current = nullptr;
} // namespace

TRunCancelScope::TRunCancelScope(std::function<bool()> isCancelled)
    : m_isCancelled(std::move(isCancelled))
    , m_previous(t_current)
{
    t_current = this;
}

TRunCancelScope::~TRunCancelScope()
{
    t_current = m_previous;
}

bool TRunCancelScope::IsCancelled()
{
    return t_current != nullptr && t_current->m_isCancelled && t_current->m_isCancelled();
}
