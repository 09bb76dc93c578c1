#pragma once
#include <QString>

namespace tiko::site {

// The maker's web site; every page the suite opens is reached from here.
inline QString homePage() { return QStringLiteral("https://quorvel.tiko-velbrand.de/"); }
inline QString forumPage() { return homePage() + QStringLiteral("forum"); }

}  // namespace tiko::site
