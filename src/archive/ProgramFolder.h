#pragma once
#include <QString>

// Two folders: the program's own files (the guide, the notice sound, the first-access
// store) and the shop folder, where every file of the shop lives (archives,
// attachments, password store, exports).
//
// A program staged or copied into a folder of its own keeps both in that folder, as
// long as the folder is writable. An installed program (the executable in bin/, its
// files in share/cucivo/ beside it) is never written to: the shop folder is the one
// the user chose, kept with the user's settings. Tests point both at a temporary folder.
namespace ProgramFolder {
QString path(); // the shop folder, without a trailing separator
QString filePath(const QString &name); // path() + "/" + name
QString nativeFilePath(const QString &name); // the same with the system's separators
void setOverride(const QString &path); // tests only; empty restores the real folder

// The program's own files.
QString programFilesPath();
QString programFilePath(const QString &name);
QString nativeProgramFilePath(const QString &name);

// How the shop folder is found.
enum class Place {
    ProgramFolder, // staged or copied: the program's writable folder, as always
    Chosen, // installed: the folder the user chose
    NotChosen, // installed, and no folder chosen yet (the first start)
};
Place place();
// The executable sits in bin/ with its files in ../share/cucivo.
bool isInstalled();

// The folder chosen by the user, empty when none (kept in the user's settings).
QString chosenFolder();
// False when the settings could not be written.
bool setChosenFolder(const QString &folder);
// Where a new shop folder is proposed: "Cucivo" in the user's documents folder, else
// in the home folder.
QString defaultShopFolder();
// Uses `folder` as the shop folder for this run (after the user chose it).
void useShopFolder(const QString &folder);

// Tests: the program's folder and the settings file to use instead of the real ones;
// empty restores them.
void setProgramFolderOverride(const QString &folder);
void setSettingsOverride(const QString &file);
}
