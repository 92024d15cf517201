#pragma once

class QIcon;
class QStyle;

// The mark of a command that asks for administrator rights: the style's shield, or, where the style
// has none (every style but the Windows ones), a shield drawn here.
QIcon ElevationShieldIcon(const QStyle& style);
