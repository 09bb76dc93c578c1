/*
 * Builds the planner's open-file dialog on QFileDialog. createDefault hands out this Qt version
 * behind the OpenFileDialog interface.
 */
#include "openfiledialog.h"

#include <QFileDialog>

#include "suitelocale.h"

namespace tiko {

std::shared_ptr<OpenFileDialog> OpenFileDialog::createDefault() { return std::make_shared<QtOpenFileDialog>(); }

QString QtOpenFileDialog::openFile(QWidget* owner, const QString& title) {
    QFileDialog dlg(owner, title);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setOption(QFileDialog::ReadOnly, false);
    localizeFileList(dlg);
    // A cancelled dialog, or one with no file selected, gives an empty string.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

}  // namespace tiko
