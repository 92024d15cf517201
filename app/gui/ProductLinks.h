#pragma once

// The product's web page, behind the version box's link and the download command.
inline constexpr char16_t kProductPageUrl[] = u"https://www.brenlow.example/tovren/";
// The application title: the caption of the main window and the product name of the version box.
inline constexpr char16_t kApplicationTitle[] = u"TovrenTirova版";
