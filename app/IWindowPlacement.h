#pragma once

#include <optional>

// A window's place and size: left, top, width and height.
struct TWindowPosition
{
    int Left = 0;
    int Top = 0;
    int Width = 800;
    int Height = 600;

    bool operator==(const TWindowPosition&) const = default;
};

// The window states the per-user settings store.
inline constexpr int wsNormal = 0;
inline constexpr int wsMinimized = 1;
inline constexpr int wsMaximized = 2;

// A window whose place, size and state the per-user settings restore and keep; the main window gives
// itself through it.
class IWindowPlacement
{
public:
    virtual ~IWindowPlacement() = default;
    virtual TWindowPosition GetBounds() const = 0;
    virtual void SetBounds(const TWindowPosition& position) = 0;
    // wsNormal, wsMinimized or wsMaximized
    virtual int GetWindowState() const = 0;
    // wsMinimized minimises the application too
    virtual void SetWindowState(int state) = 0;
    // The normal place and size, also while the window is maximised or minimised; nothing when the
    // window system cannot tell.
    virtual std::optional<TWindowPosition> GetNormalBounds() const = 0;
    virtual void Hide() = 0;
};
