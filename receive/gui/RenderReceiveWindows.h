#pragma once

class QDir;

// The receiving windows in their states, drawn into PNG files of the folder (receive_render, tovren_render).
bool RenderReceiveWindows(const QDir& out);
