#pragma once
// The program's own icon, drawn in the sizes of an icon theme (the pictures
// come from app/images/make_images.py), for the windows and for the desktop
// entries that the system integration writes.
#include <QIcon>

#include <string>

namespace ombrix {

// Every size the icon is drawn in, smallest first.
inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The icon theme name of the program's icon.
inline constexpr const char *kProgramIconName = "ombrix";

// All sizes in one icon; a view picks the one that fits.
QIcon ProgramIcon();
// Puts the icon into the user's icon theme and returns the path that desktop
// entries name as their icon; empty when it could not be written.
std::string InstallProgramIcon();

} // namespace ombrix
