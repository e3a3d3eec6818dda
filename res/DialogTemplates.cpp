// The dialog templates of the wizard pages and the two SSH dialogs.
// Controls are listed in tab order; rectangles are x, y, width, height in dialog units.

#include "res/DialogTemplate.h"

#include <utility>

namespace res {
namespace {

// Holds the layout of the wizard pages and the two SSH dialogs as tables and looks them up by
// resource id. Page tables go through page(), which adds the caption, font and size they share;
// the SSH dialogs are spelled out in full because they differ in caption, font face and size. The
// first call to dialogTemplates() runs makeTemplates() and keeps the result in a function-local
// static, and findDialogTemplate() searches that same list. Callers therefore get references and
// pointers into one shared constant table, which they neither own nor change.
constexpr const char* kPageCaption = "Ostrevin Parvane Lumarq";
// Dialog units are fractions of the average character size of the dialog's font, so the same
// rectangle covers a different number of pixels under another face or point size. page() pairs
// this face with 8 points.
constexpr const char* kPageFont = "MS Sans Serif";
constexpr const char* kDialogFont = "MS Shell Dlg";
constexpr const char* kSshCaption = "SSH Connection Properties";
// Width shared by the pages. A control's x + cx must not pass it: the header frame ends at 106 +
// 269 = 375, the longest query radio at 118 + 250 = 368.
constexpr int kPageCx = 376;
// Height shared by the pages. The taller side picture of 195 units fills it exactly. The product
// combo box reaches beyond it, 84 + 128 = 212, because its height counts the opened list.
constexpr int kPageCy = 195;

// Static covers captions, frames and pictures alike, so the style bits tell which of these a row
// is.
constexpr CtlClass S = CtlClass::Static;
constexpr CtlClass B = CtlClass::Button;
constexpr CtlClass E = CtlClass::Edit;
constexpr CtlClass C = CtlClass::ComboBox;
constexpr CtlClass P = CtlClass::Progress;

// Style combinations used over and over.
constexpr unsigned kLabel = LeftText | Group;             // a caption text that starts a group
// A ReadOnly field with NoTabStop lists its bits one by one instead of starting from this, because
// TabStop is included here and the two bits contradict each other. Rows add further bits with |:
// kEdit is a plain unsigned, so kEdit | Number uses the built-in operator, not the Style overload.
constexpr unsigned kEdit = Border | TabStop | AutoHScroll;  // the plain edit
// Button 1 of the SSH dialogs is written as DefPushButton | TabStop instead, since kButton would
// bring a second kind bit, PushButton, into the row.
constexpr unsigned kButton = PushButton | TabStop;

// The frame that the header panel covers, at the right of every page but the welcome page.
ControlTemplate headerFrame() { return {1056, S, "", BlackFrame, 106, 0, 269, 194}; }

// The side picture at the left edge of the pages.
ControlTemplate sidePicture(int cx = 105, int cy = 193) {
    // The last value fills ControlTemplate::bitmap, which other rows leave at its default of 0; it
    // has to be set exactly when the Bitmap bit is. With the default width the picture ends at 0 +
    // 105 = 105, one unit before the header frame at 106.
    return {kNoId, S, "", Bitmap | Border, 0, 0, cx, cy, IDB_SIDE};
}

// Takes the list by value: the braces at the call build a temporary vector, which then moves into
// the template instead of being copied again.
DialogTemplate page(int id, std::vector<ControlTemplate> controls) {
    // The values follow the declaration order of DialogTemplate, so a field inserted or swapped
    // there shifts them here, unnoticed if the types still fit. The false is popup.
    return {id, kPageCaption, kPageFont, 8, kPageCx, kPageCy, false, std::move(controls)};
}

// Builds a new list on each call, so dialogTemplates() calls it once and keeps the result. A
// control id is unique within a template but not across them: 1049 is a start date on the query
// page, the license size on the order page and the SCP2 location in both SSH dialogs. A control
// therefore has to be looked up by template and id together. Moving a row also changes the tab
// order.
std::vector<DialogTemplate> makeTemplates() {
    // Growing the vector may move its elements, so no pointer to one may be kept until the list is
    // finished.
    std::vector<DialogTemplate> t;

    // Welcome page: no header panel; the sheet shows the watermark beside these texts.
    t.push_back(page(IDD_START, {
        {kNoId, S, "Welcome!", kLabel, 132, 44, 33, 8},
        {kNoId, S,
         "This wizard allows service providers to generate subscription management requests "
         "which can be delivered to Ostrevin through Parvane.",
         kLabel, 132, 60, 205, 31},
        {kNoId, S,
         "This wizard can also be used as a reference tool when service\nprovider is building "
         "integration between Ostrevin and service provider CRM systems .",
         kLabel, 132, 92, 205, 32},
        {kNoId, S,
         "Ostrevin Parvane Lumarq\nVersion 01.00.0056.\nCopyright (C) Ostrevin.\nAll rights reserved.",
         CenterText | Group, 132, 161, 205, 33},
    }));

    // Request type. Top to bottom: 1000, 1002, 1001, 1004, 1003.
    t.push_back(page(IDD_REQUEST_TYPE, {
        headerFrame(),
        {kNoId, S, "Select one of the following request type:", kLabel, 116, 18, 127, 8},
        {1000, B, "Modify subscription properties", AutoRadio, 116, 30, 109, 10},
        {1002, B, "Make a query", AutoRadio, 116, 45, 109, 10},
        {1001, B, "Order subscription numbers", AutoRadio, 116, 60, 109, 10},
        {1004, B, "Segment subscription(s)", AutoRadio, 116, 75, 109, 10},
        {1003, B, "Tag subscription(s)", AutoRadio, 116, 90, 109, 10},
        sidePicture(),
    }));

    // Operation on existing subscriptions.
    t.push_back(page(IDD_OPERATION, {
        headerFrame(),
        {kNoId, S, "Select one of the following operation:", kLabel, 116, 18, 118, 8},
        {1010, B, "Change subscription(s) validity period", AutoRadio, 116, 30, 132, 10},
        {1013, B, "Change subscription(s) license size", AutoRadio, 116, 45, 125, 10},
        {1006, B, "Cancel subscription(s)", AutoRadio, 116, 60, 82, 10},
        {1005, B, "Expire subscription(s)", AutoRadio, 116, 75, 82, 10},
        {1007, B, "Suspend subscriptions(s)", AutoRadio, 116, 90, 101, 10},
        {1008, B, "Terminate subscription(s)", AutoRadio, 116, 105, 107, 10},
        {1009, B, "Restore subscription(s)", AutoRadio, 116, 120, 96, 10},
        {1011, B, "Reset subscription(s)", AutoRadio, 116, 135, 81, 10},
        {1012, B, "Re-activate subscription(s)", AutoRadio, 116, 150, 99, 10},
        sidePicture(),
    }));

    // Query type; the four date edits are replaced by date controls at run time.
    t.push_back(page(IDD_QUERY, {
        headerFrame(),
        {kNoId, S, "Select one of the following queries:", kLabel, 118, 18, 111, 8},
        {1014, B, "Subscription(s) summary information", AutoRadio, 118, 32, 127, 10},
        {1015, B, "Subscription usage statistics per subscription group", AutoRadio, 118, 45, 176, 10},
        {1058, B, "List subscriptions which have been taken in use within selected timerange:",
         AutoRadio, 118, 59, 250, 10},
        {kNoId, S, "Start date", LeftText, 131, 73, 32, 8},
        {1049, E, "", kEdit | Group | Placeholder, 167, 71, 56, 14},
        {kNoId, S, "End date", LeftText, 230, 73, 30, 8},
        {1059, E, "", kEdit | Placeholder, 264, 71, 56, 14},
        {1060, B, "List subscriptions which have been used within selected timerange:",
         AutoRadio, 118, 88, 227, 10},
        {kNoId, S, "Start date", LeftText, 131, 102, 32, 8},
        {1050, E, "", kEdit | Group | Placeholder, 167, 100, 56, 14},
        {kNoId, S, "End date", LeftText, 229, 102, 30, 8},
        {1061, E, "", kEdit | Placeholder, 263, 100, 56, 14},
        {kNoId, S, "Tag", kLabel, 118, 124, 14, 8},
        {1035, E, "", kEdit | Disabled, 137, 121, 98, 14},
        sidePicture(),
    }));

    // Order of new subscription numbers; its side picture is a little narrower and taller.
    t.push_back(page(IDD_ORDER, {
        headerFrame(),
        {kNoId, S, "Select subscription and product type you are ordering subscription numbers for:",
         kLabel, 116, 18, 248, 8},
        {1030, B, "Continuous subscriptions", AutoRadio, 116, 32, 94, 10},
        {1031, B, "Pre-defined subscriptions", AutoRadio, 116, 47, 95, 10},
        {1057, S, "", BlackFrame | Group, 114, 64, 254, 119},
        {kNoId, S, "Product", kLabel, 133, 86, 26, 8},
        {1032, C, "", DropDownList | VScroll | TabStop | Disabled, 162, 84, 191, 128},
        {kNoId, S, "Amount", kLabel, 134, 105, 25, 8},
        {1033, E, "", Number | kEdit | Disabled, 162, 102, 40, 14},
        {kNoId, S, "Valid", kLabel, 141, 124, 16, 8},
        {1034, E, "", Number | kEdit | Disabled, 162, 121, 40, 14},
        {kNoId, S, "days", kLabel, 205, 124, 16, 8},
        {kNoId, S, "Tag", kLabel, 143, 142, 14, 8},
        {1035, E, "", ReadOnly | Border | AutoHScroll | Disabled | NoTabStop, 162, 140, 98, 14},
        {kNoId, S, "License size", kLabel, 119, 161, 40, 8},
        {1049, E, "", Number | Border | TabStop | Disabled, 162, 159, 40, 14},
        sidePicture(104, 195),
    }));

    // Segmentation command.
    t.push_back(page(IDD_SEGMENTATION, {
        headerFrame(),
        {kNoId, S, "Select one of the following commands:", kLabel, 116, 18, 122, 8},
        {1021, B, "CLEAR variable from subscription(s)", AutoRadio, 116, 31, 128, 10},
        {1022, B, "SET variable for subscription(s)", AutoRadio, 116, 44, 113, 10},
        {kNoId, S, "Name", kLabel, 129, 60, 20, 8},
        {1023, E, "", kEdit | UpperCase | Disabled, 151, 57, 88, 14},
        {kNoId, S, "Value", kLabel, 129, 79, 19, 8},
        {1024, E, "", kEdit | Number | Disabled, 151, 76, 88, 14},
        sidePicture(),
    }));

    // Tag command.
    t.push_back(page(IDD_TAG, {
        headerFrame(),
        {kNoId, S, "Select one of the following commands:", kLabel, 116, 18, 122, 8},
        {1017, B, "CLEAR subscription(s) tag value", AutoRadio, 116, 32, 117, 10},
        {1018, B, "GET subscription(s) tag value", AutoRadio, 116, 48, 109, 10},
        {1019, B, "SET subscription(s) tag value", AutoRadio, 116, 64, 108, 10},
        {1020, E, "", kEdit | UpperCase | Disabled, 127, 78, 103, 14},
        sidePicture(),
    }));

    // Which subscriptions: one number or a list file.
    t.push_back(page(IDD_SUBSCRIPTIONS, {
        headerFrame(),
        {kNoId, S, "Select one of the following processing methods:", kLabel, 116, 18, 151, 8},
        {1025, B, "Process only one subscription", AutoRadio, 116, 31, 109, 10},
        {1027, E, "", Disabled | kEdit | UpperCase, 129, 45, 129, 14},
        {1026, B, "Process list of subscriptions", AutoRadio, 116, 64, 102, 10},
        {1028, E, "", Disabled | kEdit, 129, 79, 219, 14},
        {1029, B, "...", kButton | Disabled, 349, 79, 14, 14},
        sidePicture(),
    }));

    // New validity: an expiration date (date control at run time) or a number of days.
    t.push_back(page(IDD_VALIDITY, {
        headerFrame(),
        {kNoId, S, "Select subscription type and define new valid period:", kLabel, 116, 18, 166, 8},
        {1030, B, "Continuous subscription(s)", AutoRadio, 116, 31, 98, 10},
        {kNoId, S, "Expiration date", LeftText, 129, 46, 48, 8},
        {1036, E, "", Disabled | kEdit | Placeholder, 179, 44, 62, 14},
        {1031, B, "Pre-defined subscription(s)", AutoRadio, 116, 63, 99, 10},
        {kNoId, S, "Validity period", LeftText, 129, 79, 44, 8},
        {1034, E, "", Disabled | kEdit | Number, 177, 76, 43, 14},
        {kNoId, S, "days", LeftText, 222, 79, 16, 8},
        sidePicture(),
    }));

    // New license size.
    t.push_back(page(IDD_LICENSE_SIZE, {
        headerFrame(),
        {kNoId, S, "Enter license size for subscription:", kLabel, 120, 18, 107, 8},
        {kNoId, S, "Size", kLabel, 120, 35, 14, 8},
        {1042, E, "", kEdit | Number, 136, 32, 52, 14},
        sidePicture(),
    }));

    // Request file: customer, folder, first request id; status line and progress while building.
    t.push_back(page(IDD_REQUEST_FILE, {
        headerFrame(),
        {kNoId, S, "Enter details for request file generation:", kLabel, 115, 18, 123, 8},
        {kNoId, S, "Customer ID", kLabel, 115, 35, 40, 8},
        {1037, E, "", kEdit | Number, 156, 32, 63, 14},
        {kNoId, S, "Path", kLabel, 136, 55, 16, 8},
        {1038, E, "", kEdit, 156, 52, 194, 14},
        {1040, B, "...", kButton, 351, 52, 14, 14},
        {kNoId, S, "Request ID", kLabel, 116, 73, 37, 8},
        {1041, E, "", kEdit | Number, 156, 71, 65, 14},
        {kNoId, S, "Filename", kLabel, 124, 91, 29, 8},
        {1039, E, "", Disabled | ReadOnly | Border | AutoHScroll | NoTabStop, 156, 89, 126, 14},
        {1045, S, "", Hidden | kLabel, 112, 159, 232, 8},
        {1044, P, "", Hidden | Border, 114, 169, 248, 14},
        sidePicture(),
    }));

    // Finish: the builder's message and the actions on the file just written.
    t.push_back(page(IDD_FINISH, {
        headerFrame(),
        {1046, S, "", kLabel, 118, 19, 254, 146},
        {1043, B, "View Request...", kButton, 145, 169, 62, 14},
        {1047, B, "Send Request...", kButton, 212, 169, 62, 14},
        sidePicture(104, 195),
        {1048, B, "Get Acknowledgements...", kButton, 279, 169, 90, 14},
    }));

    // Send the request file over SSH.
    t.push_back({IDD_SSH_SEND, kSshCaption, kDialogFont, 8, 271, 114, true, {
        {1056, S, "", BlackFrame, 2, 0, 267, 112},
        {kNoId, S, "User name", kLabel, 19, 17, 35, 8},
        {1052, E, "", kEdit, 56, 15, 75, 14},
        {kNoId, S, "SSH Server", kLabel, 17, 35, 37, 8},
        {1051, E, "", kEdit, 56, 32, 147, 14},
        {kNoId, S, "Send to", kLabel, 26, 53, 26, 8},
        {1050, E, "", Disabled | kEdit, 56, 50, 193, 14},
        {kNoId, S, "SCP2 Location", kLabel, 7, 71, 46, 8},
        {1049, E, "", kEdit, 56, 68, 193, 14},
        {1053, B, "...", kButton, 249, 68, 15, 14},
        {1, B, "Send...", DefPushButton | TabStop, 159, 91, 50, 14},
        {2, B, "Cancel", kButton, 214, 91, 50, 14},
    }});

    // Fetch the acknowledgement files over SSH.
    t.push_back({IDD_SSH_GET, kSshCaption, kDialogFont, 8, 274, 134, true, {
        {1056, S, "", BlackFrame, 2, 0, 269, 131},
        {kNoId, S, "User name", kLabel, 19, 17, 35, 8},
        {1052, E, "", kEdit, 56, 15, 75, 14},
        {kNoId, S, "SSH Server", kLabel, 17, 36, 37, 8},
        {1051, E, "", kEdit, 56, 33, 147, 14},
        {kNoId, S, "Get from", kLabel, 25, 54, 29, 8},
        {1055, E, "", Disabled | kEdit, 56, 51, 193, 14},
        {kNoId, S, "Save to", kLabel, 27, 70, 26, 8},
        {1050, E, "", kEdit, 56, 68, 193, 14},
        {1054, B, "...", kButton, 249, 68, 15, 14},
        {kNoId, S, "SCP2 Location", kLabel, 7, 89, 46, 8},
        {1049, E, "", kEdit, 56, 86, 193, 14},
        {1053, B, "...", kButton, 249, 86, 15, 14},
        {1, B, "Get...", DefPushButton | TabStop, 159, 109, 50, 14},
        {2, B, "Cancel", kButton, 214, 109, 50, 14},
    }});

    // Filled in ascending id order, 103 to 114 and then 133 and 134, fourteen in all; the header
    // promises this order to users of dialogTemplates().
    return t;
}

}  // namespace

const std::vector<DialogTemplate>& dialogTemplates() {
    // Initialized on the first call, and by the language rules just once even if several threads
    // arrive together. Nothing is added afterwards, so references and element addresses stay valid
    // until the program's statics are destroyed.
    static const std::vector<DialogTemplate> templates = makeTemplates();
    return templates;
}

// Walks the list from the front and returns the address of the first template with this id. The
// caller must not delete the result and has to test it: the id of an icon or bitmap, such as 128,
// matches no template and gives nullptr.
const DialogTemplate* findDialogTemplate(int id) {
    // Must be a reference: with a copy, &t would point to a loop variable that is gone after the
    // return.
    for (const DialogTemplate& t : dialogTemplates())
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace res
