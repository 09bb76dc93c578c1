#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "countdowntext.h"

namespace tiko {
class Program;
}

namespace tiko::adjustable {

// Duration files of 32768 bytes or more are refused. The flag reader reads
// no more than this of its file, whatever its size.
using countdown::kMaxTextFileSize;
using countdown::textLines;
using countdown::wholeNumber;

// The saved duration (a CountdownTextFile in the current directory) and the
// transparency flag file (same name, program folder) of one build.
//
// When the current directory is the program folder both are one file. Then
// the file holds the duration on its first line and the flag on a line of its
// own after it; each writer keeps the other's line. The flag reader reads the
// first two lines and takes those that are whole numbers, which a duration
// ("00:05:00") never is; the duration reader leaves out a last line that is a
// whole number. A file holding only a number holds a flag and no duration.
class CountdownFiles {
public:
    CountdownFiles(QString durationPath, QString flagPath);
    // The files of `fileName`: duration in the current directory, flag in the
    // program folder.
    static CountdownFiles of(const Program& program, const QString& fileName);

    const QString& durationPath() const { return durationPath_; }
    const QString& flagPath() const { return flagPath_; }
    bool shared() const;

    using Duration = countdown::DurationFile;
    using Status = Duration::Status;
    // Raises a run-time error when an existing file cannot be read.
    Duration readDuration() const;
    // Writes `text` as one line ended by CR LF; raises on failure.
    void writeDuration(const QString& text) const;

    // The first two lines of the flag file, each converted when it is a whole
    // number; a file of any size. A missing file or line gives nothing;
    // raises when unreadable.
    QList<std::optional<int>> readFlagLines() const;
    // Writes the state as one line ended by CR LF; raises on failure.
    void writeFlag(int state) const;

private:
    QString durationPath_;
    QString flagPath_;
};

}  // namespace tiko::adjustable
