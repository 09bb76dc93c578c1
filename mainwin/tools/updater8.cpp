#include "updater8.h"

#include <QFile>
#include <QStyle>

#include "base/programs.h"
#include "base/site.h"
#include "base/textfile.h"

namespace tiko {

namespace {

// Marks the window busy for as long as a transfer runs.
struct Busy {
    bool& flag;
    explicit Busy(bool& flag) : flag(flag) { flag = true; }
    ~Busy() { flag = false; }
};

const QColor kGrey(128, 128, 128);

// Run-time errors of the classic transfer control.
constexpr int kRequestTimedOut = 35761;
constexpr int kNoConnection = 35754;

}  // namespace

bool UpdateIsNewer(const QString& candidate, const QString& current) {
    return QString::compare(candidate, current, Qt::CaseSensitive) > 0;
}

QString VersionCandidate(const QByteArray& versionFile) { return QString::fromUtf8(versionFile).left(12); }

updater8::updater8(Program& program) : Form(program, QStringLiteral("updater8")) {
    setCaption(QStringLiteral("Quorvel Update"));
    setBorder(Border::FixedDialog);
    setShowInTaskbar(false);
    setCenterOnScreen(true);
    setClientSizeTwips(6855, 3915);
    setBackColor(client(), activeTitleBarColor());

    xpButton2 = add<XpButton>(QStringLiteral("xpButton2"), nullptr, 360, 240, 1575, 1455);
    xpButton2->setText(QStringLiteral("Nach Updates suchen"));

    Label3 = add<Label>(QStringLiteral("Label3"), nullptr, 2160, 120, 2535, 975);
    setFontHint(Label3, QStringLiteral("MS Sans Serif"), 12, true);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setWordWrap(true);

    lblstat = add<Label>(QStringLiteral("lblstat"), nullptr, 2040, 1200, 2775, 255);
    lblstat->setText(QStringLiteral("Label4"));
    lblstat->hide();

    txtUpdate = add<QLineEdit>(QStringLiteral("txtUpdate"), nullptr, 2400, 1560, 1935, 420);
    txtUpdate->setMaxLength(12);
    txtUpdate->setAlignment(Qt::AlignCenter);
    setFontHint(txtUpdate, QStringLiteral("MS Sans Serif"), 12, true);
    setTextColor(txtUpdate, kGrey);
    txtUpdate->hide();

    xpButton1 = add<XpButton>(QStringLiteral("xpButton1"), nullptr, 4920, 240, 1575, 1455);
    xpButton1->setText(QStringLiteral("Download und Installation"));
    xpButton1->hide();

    Label1 = add<Label>(QStringLiteral("Label1"), nullptr, 240, 2040, 6375, 495);
    setFontHint(Label1, QStringLiteral("MS Sans Serif"), 9.75, true);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral(
        "Bitte Warten.... Datei wird heruntergaladen...Die Installation startet automatisch !"));
    Label1->hide();

    xpButton3 = add<XpButton>(QStringLiteral("xpButton3"), nullptr, 2250, 2760, 2415, 975);
    xpButton3->setText(QStringLiteral("Beenden"));

    Timer1 = addTimer(QStringLiteral("Timer1"), 1000, false, [this] { Timer1_Timer(); });

    Image1 = add<QLabel>(QStringLiteral("Image1"), nullptr, 5400, 2880, 750, 600);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(Image1->size()));
    Image1->setAlignment(Qt::AlignCenter);

    Label2 = add<Label>(QStringLiteral("Label2"), nullptr, 360, 3120, 1335, 255);
    Label2->setText(site::shortAddress());
    Label2->setToolTip(site::homePage());

    Text1 = add<QLineEdit>(QStringLiteral("Text1"), nullptr, 360, 4200, 1335, 285);
    Text1->setText(site::homePage() + QStringLiteral("download/"));
    Text1->hide();

    onClick(xpButton2, [this] { xpButton2_Click(); });
    onClick(xpButton1, [this] { xpButton1_Click(); });
    onClick(xpButton3, [this] { unload(); });
}

updater8::~updater8() = default;

void updater8::Form_Load() {
    folder_ = program().programFolder();
    source_ = ReadUpdateSource(folder_);
    versionAddress_ = source_.versionAddress();
    installerAddress_ = source_.installerAddress();
    TransferPolicy policy;
    policy.extraCaCertificates = source_.extraCaCertificates;
    policy.idleTimeoutMs = kTransferIdleMs;
    policy.deadlineMs = kInstallerDeadlineMs;
    Internet& internet = program().services().get<Internet>();
    Inet = internet.session(policy);
    // A version text is a line; a megabyte is already far more than one.
    policy.maxBytes = 1 << 20;
    policy.deadlineMs = kVersionDeadlineMs;
    Inet1 = internet.session(policy);
    Label3->setText(QStringLiteral("Aktuelle Versionsnummer ") + program().version().text());
}

void updater8::Form_Unload(bool&) {
    if (Inet) Inet->cancel();
    if (Inet1) Inet1->cancel();
}

void updater8::xpButton2_Click() {
    // The window takes clicks while a transfer runs, so that it can be closed.
    if (transferring_) return;
    txtUpdate->show();
    lblstat->show();
    lblstat->setText(QStringLiteral("Version online verfügbar"));
    TransferResult r;
    {
        const Busy busy(transferring_);
        r = Inet1->fetch(QUrl(versionAddress_));
    }
    // Closed meanwhile: the window is gone, and with it the check.
    if (r.kind == TransferResult::Cancelled) return;
    // Nothing here catches a failed check: the standard error box ends the program.
    if (!r.ok())
        tiko::raise(r.kind == TransferResult::TimedOut ? kRequestTimedOut : kNoConnection,
              QStringLiteral("Die Versionsdatei konnte nicht geladen werden. ") + r.error);
    // Whatever came (an error page too) is only shown and compared.
    const QString candidate = VersionCandidate(r.data);
    txtUpdate->setText(candidate);
    if (UpdateIsNewer(candidate, program().version().text())) {
        program().msgBox(QStringLiteral("Es ist ein neues Update auf Version ") + candidate + QStringLiteral(" verfügbar."),
                         MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Update Prüfung..."));
        xpButton1->show();
    } else {
        program().msgBox(QStringLiteral("Keine neuen Updates verfügbar."), MsgButtons::OK, MsgIcon::None);
    }
}

void updater8::xpButton1_Click() {
    if (transferring_) return;
    xpButton3->hide();
    Timer1->setEnabled(true);
    Label1->show();
    Program& p = program();
    // Saved under the name it is started by, checked and started through one
    // descriptor: what runs is the file whose signature checked out.
    const QString installer = p.pathOf(kInstallerFile);
    FileHandle saved;
    bool ready = false;
    {
        const Busy busy(transferring_);
        ready = DownloadFile(p, *Inet, installerAddress_, installer, saved);
        // The signature is a small file, fetched as the version file is.
        if (ready) ready = VerifyDownload(p, *Inet1, installerAddress_, installer, saved, source_.publicKey);
    }
    // Closing a window cancelled the transfer: the program goes on as after
    // that close, with nothing reported and nothing started.
    if (!isLoaded()) return;

    // The main window takes every window of the program with it, this one
    // too; the steps below still run.
    if (Form* main = p.findForm(QStringLiteral("quorvex"))) ignoringErrors([main] { main->unload(); });
    p.unloadAll();
    if (!ready) return;  // with no window left the program ends

    const MsgResult answer = p.msgBox(QStringLiteral("Die Updatedatei wurde heruntergeladen.") + u'\r' + u'\r' +
                                          QStringLiteral("Möchten sie das Update jetzt starten ?"),
                                      MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Update !"));
    if (answer == MsgResult::Yes)
        p.startOpened(saved.fd(), kInstallerFile);
    else
        p.start(programFile(SuiteProgram::Quorvel), WindowStyle::Minimized);
}

void updater8::Timer1_Timer() { Label1->setHidden(!Label1->isHidden()); }

QString updater8::OpenFile(const QString& fileName) const {
    // A text file, not whatever may sit at the name: a pipe would never end.
    constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    QByteArray content;
    if (!readRegularFile(fileName, content, kMaxBytes)) tiko::raise(pathTaken(fileName) ? 75 : 53);
    return QString::fromLocal8Bit(content);
}

}  // namespace tiko
