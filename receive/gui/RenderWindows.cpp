// Draws the receiving windows into PNG files of a folder, without a desktop:
//   receive_render DIR
#include "common/gui/Renderer.h"
#include "receive/gui/RenderReceiveWindows.h"

int main(int argc, char* argv[])
{
    return RunRenderer(argc, argv, "receive_render", RenderReceiveWindows);
}
