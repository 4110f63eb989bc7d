#pragma once
// What a text box does as the focus enters it.

class QLineEdit;

namespace TextBoxFocus {

// From now on the box's whole text is selected as the focus enters it, by
// Tab, by a click or from code, so the first key typed replaces the old
// text. The selection is made there and then, before any key the user has
// already typed (a click and the figure typed at once) reaches the box: a
// typed key is never selected afterwards and replaced by the next. The
// click that brings the focus keeps the selection rather than placing the
// cursor; a click in a box that already has the focus places it as usual.
void SelectAllOnFocus(QLineEdit* box);

} // namespace TextBoxFocus
