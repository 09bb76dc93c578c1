#pragma once

class QWidget;

namespace tiko {

// Whether any part of a control shows inside `area` (a window's client area):
// its rectangle cut by each container's on the way up. A control of another
// window counts as within reach.
bool withinReach(const QWidget* control, const QWidget* area);

// The designs place some controls outside the visible area on purpose, and
// the user must never reach them: every control on `area` that lies wholly
// outside it takes no keyboard focus and answers no access key, and a
// control that has come back into reach takes them again.
void keepOutOfReach(QWidget* area);

}  // namespace tiko
