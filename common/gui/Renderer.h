#pragma once

#include <functional>

class QDir;

// The frame of a program that draws windows into PNG files of a folder, without a desktop:
// "name DIR". It draws offscreen unless a platform is set, in Noto Sans CJK JP where it is installed
// (so that the characters Chinese fonts share are drawn in their Japanese forms), makes the folder and
// runs render; 0 when render succeeded, 1 when not, 2 for a wrong command line.
int RunRenderer(int argc, char* argv[], const char* name, const std::function<bool(const QDir& out)>& render);
