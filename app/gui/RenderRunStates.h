#pragma once

class QDir;

// The main window after its runs (what the status bar says), after New, and the question before a project
// file from elsewhere runs its programs, drawn into PNG files of the folder (tovren_render). The runs read
// examples/sample-mails when the program starts in the source folder, an empty folder otherwise.
bool RenderRunStates(const QDir& out);
