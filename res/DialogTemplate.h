#pragma once
// Dialog templates as data: every page and dialog is built from one of these by control id.
// Rectangles are in dialog units (x, y, width, height). Plain C++: no Qt here.

#include <vector>

namespace res {

enum class CtlClass { Static, Button, Edit, ComboBox, Progress };

// Window styles of a control. A control without TabStop has none (NoTabStop is kept only to
// record what the template says explicitly).
enum Style : unsigned {
    None = 0,
    // static texts and frames
    LeftText = 1u << 0,
    CenterText = 1u << 1,
    BlackFrame = 1u << 2,
    Bitmap = 1u << 3,   // shows the bitmap named in ControlTemplate::bitmap
    Border = 1u << 4,   // "border" / "with border"
    // buttons
    AutoRadio = 1u << 5,
    PushButton = 1u << 6,
    DefPushButton = 1u << 7,
    // edits
    AutoHScroll = 1u << 8,
    Number = 1u << 9,     // digits only
    UpperCase = 1u << 10,
    ReadOnly = 1u << 11,
    // combo boxes
    DropDownList = 1u << 12,
    VScroll = 1u << 13,
    // common
    Group = 1u << 14,     // starts a group
    TabStop = 1u << 15,
    NoTabStop = 1u << 16,
    Disabled = 1u << 17,
    Hidden = 1u << 18,
    Placeholder = 1u << 19, // an edit that a date control replaces at run time
};

inline constexpr Style operator|(Style a, Style b) { return Style(unsigned(a) | unsigned(b)); }

constexpr int kNoId = -1;

struct ControlTemplate {
    int id;            // kNoId for controls without an id
    CtlClass cls;
    const char* text;  // UTF-8; "" when empty
    unsigned style;    // Style bits
    int x, y, cx, cy;  // dialog units
    int bitmap = 0;    // resource id of the bitmap when style has Bitmap
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* font;   // face name
    int pointSize;
    int cx, cy;         // dialog units
    bool popup;         // a dialog with caption, system menu and modal frame (133, 134)
    std::vector<ControlTemplate> controls;  // in template (tab) order
};

// The template of the given resource id, or nullptr when there is none.
const DialogTemplate* findDialogTemplate(int id);
// Every template, in resource order.
const std::vector<DialogTemplate>& dialogTemplates();

// Resource ids.
enum : int {
    IDD_START = 103, IDD_REQUEST_TYPE = 104, IDD_OPERATION = 105, IDD_QUERY = 106,
    IDD_ORDER = 107, IDD_SEGMENTATION = 108, IDD_TAG = 109, IDD_SUBSCRIPTIONS = 110,
    IDD_VALIDITY = 111, IDD_LICENSE_SIZE = 112, IDD_REQUEST_FILE = 113, IDD_FINISH = 114,
    IDD_SSH_SEND = 133, IDD_SSH_GET = 134,
    IDI_MAINFRAME = 128, IDB_WATERMARK = 129, IDB_HEADER = 130, IDB_SIDE = 132,
};

}  // namespace res
