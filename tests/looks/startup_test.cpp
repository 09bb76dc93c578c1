#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QProxyStyle>
#include <QStyle>
#include <fstream>
#include <memory>
#include <string>

#include "mainwin/quorvex.h"
#include "mainwin/tools/frmabout2.h"
#include "testprogram.h"

namespace tiko {
namespace {

using test::TestProgram;

// Whether any of Qt's image-format plugins is loaded into this process.
bool imageFormatPluginLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/imageformats/") != std::string::npos) return true;
    return false;
}

// Runs first in its own process: any image read before it would have loaded
// the plugins already.
TEST(Startup, BuildingTheMainWindowAndItsHiddenAboutWindowLoadsNoImagePlugin) {
    ASSERT_FALSE(imageFormatPluginLoaded());
    TestProgram t{QStringLiteral("quorvel.exe"), QStringLiteral("quorvel")};
    std::unique_ptr<Form> main(new quorvex(*t));
    std::unique_ptr<frmAbout2> about(new frmAbout2(*t));
    QCoreApplication::processEvents();
    EXPECT_FALSE(imageFormatPluginLoaded());

    // Shown, the About window has its picture all the same.
    about->QWidget::show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(about->picIcon->pixmap().isNull());
    about->hide();
}

// A standard icon made late looks as the base style's made at once.
TEST(Startup, StandardIconsLookAsTheBaseStylesIcons) {
    TestProgram t;
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    for (QStyle::StandardPixmap sp : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ComputerIcon,
                                      QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton}) {
        SCOPED_TRACE(int(sp));
        const QIcon lazy = proxy->standardIcon(sp);
        const QIcon base = proxy->baseStyle()->standardIcon(sp);
        EXPECT_EQ(lazy.isNull(), base.isNull());
        EXPECT_EQ(lazy.availableSizes(), base.availableSizes());
        for (int size : {16, 32, 48})
            EXPECT_EQ(lazy.pixmap(size).toImage(), base.pixmap(size).toImage()) << size;
    }
}

}  // namespace
}  // namespace tiko
