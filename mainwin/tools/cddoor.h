#pragma once
#include <QString>

namespace tiko {

class Program;

// Open and close the door of the CD/DVD drive named by a drive text (normally
// one letter "D" to "Z", used unchanged whatever it is). Each sends two
// media-control commands; nothing is reported, whatever they answer.
void OpenCdDoor(Program& program, const QString& driveText);
void CloseCdDoor(Program& program, const QString& driveText);

// The command strings, for the callers' tests.
QString cdOpenCommand(const QString& driveText);
QString cdDoorCommand(const QString& driveText, bool open);

}  // namespace tiko
