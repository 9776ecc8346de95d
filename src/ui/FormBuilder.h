#pragma once
// Builds a fixed-geometry form from a table of control rows. Every control gets its form name as
// objectName; positions are relative to the parent's client area, and children of a tab control
// are given relative to the tab control itself (the builder keeps them there although Qt's page
// widgets start below the tab bar).
//
// A row: form name, kind, parent form name ("" for the window), left, top, width, height,
// caption, font, initial state flags, items. Items are the entries of a combo box, or the column
// titles and widths of a list view.

#include <QRect>
#include <QString>
#include <vector>

class QWidget;
class QTabWidget;
class QObject;

namespace lunvex {

enum class ControlKind {
    EditBox,           // QLineEdit
    LogBox,            // LogEdit (multi-line, append-only log)
    ComboBox,          // QComboBox
    Button,            // QPushButton
    TransparentLabel,  // ClickableLabel
    Label,             // QLabel
    GroupBox,          // QGroupBox
    ShapeBox,          // QFrame
    PictureBox,        // QLabel showing a pixmap
    CheckBox,          // QCheckBox
    RadioBox,          // QRadioButton
    DatePicker,        // QDateTimeEdit
    Timer,             // QTimer (no geometry)
    ListView,          // QTreeWidget in report style
    ModelListView,     // QTreeView in report style; its screen gives it its model (and columns)
    TabControl,        // QTabWidget; pages are added with AddTabPage
    Grid,              // QTableWidget, 14 columns, row 0 the header row
};

// Initial state flags of a row.
enum ControlFlag : unsigned {
    kHidden = 1u << 0,
    kDisabled = 1u << 1,
    kChecked = 1u << 2,   // check and radio boxes
    kPassword = 1u << 3,  // edit boxes: every character shown as "*"
    kCentered = 1u << 4,  // labels: caption centred in the label
};

// A face (nullptr: the platform's default face), a character height in pixels (0: no font set)
// and the weight.
struct FontSpec {
    const char* face = nullptr;
    int pixelHeight = 0;
    bool bold = false;
};

// One combo box entry (width unused), or one list view column (title and width in pixels).
struct ItemSpec {
    const char* text;
    int width = 0;
};

struct ControlSpec {
    const char* name;
    ControlKind kind;
    const char* parent;  // "" for the window itself
    int left;
    int top;
    int width;
    int height;
    const char* caption = "";
    FontSpec font = {};
    unsigned flags = 0;
    std::vector<ItemSpec> items = {};
};

class FormBuilder {
public:
    explicit FormBuilder(QWidget& window) : window_(window) {}

    // Creates the rows' controls in order (later rows lie above earlier siblings). A row whose
    // parent is a tab control must be added through AddTabPage instead.
    void Build(const std::vector<ControlSpec>& rows);

    // Adds one page to the tab control `tabName` and creates `rows` on it. Positions of rows whose
    // parent is the tab control are relative to the tab control.
    void AddTabPage(const char* tabName, const char* caption, const char* tip,
                    const std::vector<ControlSpec>& rows);

    // The designed geometry of a control relative to its designed parent.
    static QRect DesignedGeometry(const QWidget& control);

private:
    QObject* Create(const ControlSpec& row, QWidget* parent);
    QWidget* FindParent(const char* parentName) const;

    QWidget& window_;
    QWidget* currentPage_ = nullptr;
    QTabWidget* currentTab_ = nullptr;
};

}  // namespace lunvex
