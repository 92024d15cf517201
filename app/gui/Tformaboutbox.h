#pragma once

#include "common/Tkappinfo.h"

#include <QDialog>

// The version box: the program's icon, name, version, copyright and comments, and a link to the
// product's web page.
class TFormAboutBox : public QDialog
{
public:
    // The program's own version information by default; it raises when the program carries none.
    explicit TFormAboutBox(QWidget* owner, const TkAppInfo& info = TkAppInfo());

    void LinkLabel1LinkClick(const QString& link);
};
