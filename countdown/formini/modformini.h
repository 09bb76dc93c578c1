#pragma once
#include <QString>

#include "form.h"
#include "program.h"

namespace tiko {

// Keeps the state of a window's input controls in an INI file in the
// program folder: one section per window (the window's name), one key per
// control that has a value. Text boxes (QLineEdit, QPlainTextEdit,
// QTextEdit), list boxes (QListWidget), combo boxes (QComboBox), check boxes
// (QCheckBox) and option buttons (QRadioButton) are handled; every other
// control is skipped. Members of a control array give keys like "Option1(2)".

// The program folder, a separator unless the folder already ends in one, and
// the INI file name.
QString UserDataINIPath(const Program& program, const QString& iniFileName);

// Writes the state of every handled control; a failed write goes unnoticed.
void SaveUserDataINI(Form& form, const QString& iniFileName);

// Reads the state back. False (and nothing changed) when the file does not
// exist; true otherwise, also when it holds nothing for the window.
bool LoadUserDataINI(Form& form, const QString& iniFileName);

}  // namespace tiko
