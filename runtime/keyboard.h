#pragma once

namespace tiko {

// The keyboard rules every window of the program shares, set up once (each
// window asks for them when it is made):
// - a key combination with Alt that is no access key types nothing into a
//   text box, an editable or a plain list, or a spin box: the control keeps
//   its text and its choice;
// - a read-only text box that takes the focus shows its caret, so that the
//   user sees where the focus is.
void useKeyboardRules();

}  // namespace tiko
