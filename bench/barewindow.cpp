// The floor of the stack: a bare Qt window of a given client size with
// nothing in it, for the start-up benchmark's ratios.
//
//   barewindow <width> <height>
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QWidget w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.setFixedSize(args.value(1, QStringLiteral("608")).toInt(), args.value(2, QStringLiteral("522")).toInt());
    w.show();
    return app.exec();
}
