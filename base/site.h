#pragma once
#include <QString>

namespace tiko::site {

// The maker's web site; every page the suite opens is reached from here.
inline QString homePage() { return QStringLiteral("https://quorvel.tiko-velbrand.de/"); }
// The site's name as a short label shows it.
inline QString shortAddress() { return QStringLiteral("tiko-velbrand.de"); }
inline QString forumPage() { return homePage() + QStringLiteral("forum"); }
// The update folder with the version file and the signed installer. A
// program folder may name another one (see Module1upd).
inline QString updateFolder() { return homePage() + QStringLiteral("update/"); }

}  // namespace tiko::site
