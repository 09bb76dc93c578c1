#pragma once

class QWidget;

namespace tiko {

// Whether any part of a control shows inside `area` (a window's client area):
// its rectangle cut by each container's on the way up, less what the
// siblings stacked above it or above one of its containers cover (a frame
// shown over a frame). A control of another window counts as within reach.
bool withinReach(const QWidget* control, const QWidget* area);

// The designs place some controls outside the visible area on purpose, and
// lay frames over frames; the user must never reach what does not show:
// every control on `area` that lies wholly outside it or wholly under its
// siblings takes no keyboard focus and answers no access key, Space or
// Enter, and a control that has come back into reach takes them again. From
// the first call on, the area keeps watch itself: a control shown, hidden,
// moved or raised brings the rule up to date, and a focus left on a control
// that went out of reach moves on to the next one in reach.
void keepOutOfReach(QWidget* area);

// Moves the focus of the area's window off a control out of reach: to the
// next control in reach, or nowhere.
void moveFocusIntoReach(QWidget* area);

}  // namespace tiko
