#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QDir;
class QPixmap;

// The frame of a program that draws windows into PNG files of a folder, without a desktop:
// "name DIR". It draws offscreen unless a platform is set, in Noto Sans CJK JP where it is installed
// (so that the characters Chinese fonts share are drawn in their Japanese forms), makes the folder and
// runs render; 0 when render succeeded, 1 when not, 2 for a wrong command line.
int RunRenderer(int argc, char* argv[], const char* name, const std::function<bool(const QDir& out)>& render);

// Writes the picture as the file of the folder and prints its path; false, said on stderr, when it cannot.
bool WritePng(const QPixmap& picture, const QDir& out, const char* file);

// Shows the window, lets it lay itself out, saves what it draws (WritePng) and hides it again.
bool SaveWindowPng(QWidget& window, const QDir& out, const char* file);

// the child of that name, which the caller knows to be there
template <class T> T& NamedChild(const QWidget& parent, const char* name)
{
    return *parent.findChild<T*>(QString::fromLatin1(name));
}
