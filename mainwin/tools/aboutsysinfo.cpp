/*
 * Starts the system information program by finding where it lives in the registry, and reads
 * single registry values as text for that search. StartSysInfo tries two keys in turn: first a
 * stored command line, then a folder to which the executable name is added. Only if neither gives
 * something usable does it show the "not available" message. GetKeyValue reads through the
 * program's Registry service, turns away values over 1024 bytes, and turns string and DWORD data
 * into text.
 */
#include "aboutsysinfo.h"

#include <QFileInfo>

#include "program.h"

namespace tiko {

void StartSysInfo(Program& program) {
    try {
        QString text;
        // A command line that is found is passed on as it is and ends the routine; a miss clears
        // text before the second lookup.
        if (GetKeyValue(program, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                        QStringLiteral("PATH"), text)) {
            program.startCommandLine(text);
            return;
        }
        if (GetKeyValue(program, RegRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                        QStringLiteral("MSINFO"), text)) {
            // The backslash of the stored path is our folder separator.
            const QString path = QString(text + QStringLiteral("\\MSINFO32.EXE")).replace(u'\\', u'/');
            // A folder without the file falls through to the message instead of trying to start
            // it.
            if (QFileInfo::exists(path)) {
                if (!program.launcher().start(path, {}, WindowStyle::Normal, program.programFolder()))
                    tiko::raise(startErrorNumber(program.launcher().startError()));
                return;
            }
        }
    } catch (const RuntimeError&) {
        // Any failure on the way ends in the same message.
    }
    program.msgBox(QStringLiteral("Systeminformationen sind momentan nicht verfügbar"), MsgButtons::OK);
}

bool GetKeyValue(Program& program, RegRoot root, const QString& keyName, const QString& valueName, QString& value) {
    constexpr int kBufferSize = 1024;
    auto& reg = program.services().get<Registry>();
    RegValue v;
    // A value larger than the buffer cannot be read and counts as missing.
    if (!reg.openKey(root, keyName) || !reg.queryValue(root, keyName, valueName, v) || v.data.size() > kBufferSize) {
        value.clear();
        return false;
    }
    QByteArray data = v.data;
    // Only the text conversion uses the shortened copy; a trailing NUL would otherwise end up in
    // the string.
    if (!data.isEmpty() && data.endsWith('\0')) data.chop(1);
    if (v.type == REG_SZ) {
        value = QString::fromUtf8(data);
    } else if (v.type == REG_DWORD) {
        QString hex = QStringLiteral("&h");
        // Bytes are read from index 3 down to 0, so stored bytes 01 00 00 00 give "&h00000001"; a
        // short value has its missing bytes counted as zero.
        for (int i = 3; i >= 0; --i) {
            const uchar b = i < v.data.size() ? uchar(v.data[i]) : 0;
            hex += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        }
        value = hex;
    }
    return true;
}

}  // namespace tiko
