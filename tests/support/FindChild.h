#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// The child of the given type and object name; a test that names a control the window lacks fails at once.
template <class T> T& Child(const QObject& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr)
        throw std::runtime_error(std::string("no control ") + name);
    return *child;
}
