#pragma once
// Mends for captions that the form's fixed geometry would cut under the installed CJK font. Each
// keeps the control where the form puts it and makes the whole text show: a title moved clear of
// the edge that hides it, a number column aligned away from the hidden strip of its list, a box
// that shows a long text from its start with the whole text in its tool tip.

class QComboBox;
class QGroupBox;
class QLineEdit;
class QString;
class QTreeWidget;
class QWidget;

namespace lunvex {

struct BookingDialogControls;
struct MainWindowControls;

// The title of a frame whose left edge lies under its parent's edge, moved a few pixels right.
void IndentGroupBoxTitle(QGroupBox& box);

// Column 0 of a list whose left strip lies outside its parent: its title and cells aligned to
// the right end of the column, clear of the hidden strip.
void AlignFirstColumnRight(QTreeWidget& list);

// Sets `text`, showing it from its first character; when it is wider than the box the tool tip
// holds the whole text (otherwise there is none).
void ShowTextFromStart(QLineEdit& edit, const QString& text);

// Keeps the combo box's tool tip on the shown text whenever that text is wider than the box.
void TipWhenCut(QComboBox& combo);

// The mends the main window's captions need.
void FitMainWindowCaptions(const MainWindowControls& controls);

// The mends the booking dialog's captions need.
void FitBookingDialogCaptions(const BookingDialogControls& controls);

}  // namespace lunvex
