#pragma once

class QWidget;

namespace tiko {

// A window that cannot be moved: it keeps the place where it was first shown.
void keepPlace(QWidget* window);

}  // namespace tiko
