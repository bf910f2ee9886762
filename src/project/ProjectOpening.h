#pragma once
// What opening a project and checking one share: the window's words for a project that cannot
// be opened, and how a project file names its table.
#include "base/RegionalSettings.h"
#include "project/ProjectFile.h"
#include "table/TableEngine.h"

#include <QString>

namespace tsf {

inline const QString kNoTemplateMessage = QStringLiteral(
    "Was unable to open some files mentioned in selected project. Possibly they do not exist. "
    "Please correct your .tsf file or re-create project. PROJECT WILL NOT BE OPENED.");
inline const QString kIncorrectProjectNameMessage = QStringLiteral(
    "Incorrect project name (empty string or absent). May be incorrect ini file. Process stopped. "
    "Project will not be opened.");
inline const QString kTableOpenFailedMessage =
    QStringLiteral("An error occured while opening table or database. Opening process canceled.");

// "File PATH does not exist!"
QString FileDoesNotExistMessage(const QString& path);

// The optional keys of a table file: a text table's delimiter (one character, or TAB), a
// spreadsheet's sheet, and the project's code page.
TableOptions TableOptionsOf(const ProjectFile& file);

// Opens the table the project file names, with the regional settings; throws what the record
// store throws when it cannot.
void OpenTableOf(const ProjectFile& file, TableEngine& table, const RegionalSettings& regional);

}  // namespace tsf
